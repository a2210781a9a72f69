#pragma once

#include "MenuBar/StatusPanelContent.h"

#include <QAbstractButton>

// One switch tile of the tray panel: a rounded button showing a symbol, the tile's hot key,
// its title and its state, filled with the accent colour while on. A disabled tile is drawn at
// half opacity and takes no clicks.
class SwitchTile : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SwitchTile(QWidget* parent = nullptr);

    void setContent(const SwitchTileContent& content);
    const SwitchTileContent& content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SwitchTileContent m_content;
};
