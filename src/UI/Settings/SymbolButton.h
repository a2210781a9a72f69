#pragma once

#include <QToolButton>

// A borderless button that shows one symbol, centred in its square, in the text colour; the
// whole square takes the click.
class SymbolButton : public QToolButton
{
    Q_OBJECT

public:
    SymbolButton(QString symbol, int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
