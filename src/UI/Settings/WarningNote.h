#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A warning symbol beside a text shown as given (never read as markup), wrapped as it needs;
// hidden while it has no text. The notes under a settings row use the callout size.
class WarningNote : public QWidget
{
    Q_OBJECT

public:
    enum class Size { normal, callout };

    explicit WarningNote(Size size = Size::callout, QWidget* parent = nullptr);

    void setNote(const std::optional<QString>& note);
    QString text() const;

private:
    QLabel* m_text;
};
