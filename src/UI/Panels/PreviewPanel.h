#pragma once

#include "Panels/PreviewPort.h"
#include "Panels/WindowLevel.h"
#include "Platform/WindowSystem.h"
#include "UI/FoldView/ThumbnailGenerator.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

// The application's one preview window: it shows the items of the fold panel that steers it
// (images, plain text, first pages of PDF files, otherwise a card with the item's icon, name,
// kind, size and date), hands keys to that panel first, and stands at a level the panel sets.
// Pictures and pages are drawn off the main thread, the card showing meanwhile. It reads files
// only to draw them, by their bytes, and never runs or opens them with another program.
class PreviewPanel : public QWidget
{
    Q_OBJECT

public:
    // One for the whole application, made with the fold panels by whoever owns them, and
    // deleted after them.
    explicit PreviewPanel(WindowSystem windows, QWidget* parent = nullptr);

    // This preview as the fold panels use it; once it is gone, every ask does nothing.
    PreviewPort port();

    void setSource(PreviewSource source);
    void clearSource(const void* owner);
    const void* sourceOwner() const { return m_source.owner; }
    void reloadData();
    qsizetype currentPreviewItemIndex() const { return m_index; }
    void setCurrentPreviewItemIndex(qsizetype index);
    void makeKeyAndOrderFront(PreviewController candidate);
    void orderOut();
    int level() const { return m_level; }
    void setLevel(int level);
    void observeResignKey(const void* owner, std::function<void()> handler);

    // What is shown now: the item's URL, absent when there is none.
    std::optional<QUrl> currentItem() const;
    // What draws the pictures and pages.
    ThumbnailGenerator& pictures() { return m_pictures; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showCurrent();
    void showCard(const struct PreviewContent& content);
    void endControl();

    WindowSystem m_windows;
    PreviewSource m_source;
    PreviewController m_controller;
    const void* m_resignOwner = nullptr;
    std::function<void()> m_onResignKey;
    qsizetype m_index = 0;
    int m_level = WindowLevel::normal;
    QStackedWidget* m_pages;
    QLabel* m_picture;
    QPlainTextEdit* m_text;
    QLabel* m_cardIcon;
    QLabel* m_cardFacts;
    // Draws pictures and first pages off the main thread, one at a time; the drawing under way, if any.
    std::unique_ptr<QThreadPool> m_picturesThread = ThumbnailGenerator::makePool(1);
    ThumbnailGenerator m_pictures { *m_picturesThread };
    ThumbnailGenerator::Cancel m_drawing;
};
