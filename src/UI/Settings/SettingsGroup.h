#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// One section of the settings: its title above a rounded box that holds its rows.
class SettingsGroup : public QWidget
{
    Q_OBJECT

public:
    // Without a title the box stands alone.
    explicit SettingsGroup(const std::optional<QString>& title, QWidget* parent = nullptr);
    // A group that is the whole content of `section`.
    static SettingsGroup* filling(QWidget& section, const std::optional<QString>& title);

    void addRow(QWidget* row);
    void addRow(QLayout* row);
    // An explanation below the box, in the caption style.
    void setFooter(const QString& text);
    // The rows' box, to add and remove rows by hand.
    QWidget& box() const { return *m_box; }
    QVBoxLayout& rows() const { return *m_rows; }

    static constexpr int padding = 10;

private:
    QWidget* m_box;
    QVBoxLayout* m_rows;
};
