#pragma once

#include <QPainterPath>
#include <QWidget>

#include <functional>

class QLabel;

// The banner along a portal panel's bottom edge that says why a drop was refused.
class RefusalBanner : public QWidget
{
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral(
        "A portal shows its folder in place, so files cannot be dropped on it. Drop them on the folder itself.");

    explicit RefusalBanner(QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    // The panel's rounded outline in this widget's coordinates: the banner keeps within its corners.
    std::function<QPainterPath()> outline = [this] {
        QPainterPath path;
        path.addRect(rect());
        return path;
    };

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
};
