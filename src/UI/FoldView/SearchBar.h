#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class FoldBrowseState;
class QAbstractButton;
class QLabel;

// The row above a fold's items while a search is typed or its field has the keyboard: a
// magnifying glass, the search field, how many items match, and a button that clears the
// search. The field edits the browse state's search text on every keystroke.
class SearchBar : public QWidget
{
    Q_OBJECT

public:
    // Draws a named symbol centred in a rectangle, in a colour.
    using PaintSymbol = std::function<void(const QString& name, QPainter&, const QRectF&, const QColor&)>;

    // `fieldKey` sees the field's keys first and answers whether it took them.
    SearchBar(FoldBrowseState& state, std::function<bool(int key)> fieldKey, PaintSymbol paintSymbol,
        QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* count() const { return m_count; }
    QAbstractButton* clearButton() const { return m_clear; }

    // The items on show and all the fold's items.
    void setCounts(qsizetype found, qsizetype total);
    void setFoldName(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    FoldBrowseState& m_state;
    std::function<bool(int key)> m_fieldKey;
    PaintSymbol m_paintSymbol;
    QWidget* m_glass;
    QLineEdit* m_field;
    QLabel* m_count;
    QAbstractButton* m_clear;
};
