#pragma once

#include "Services/XSession.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <vector>

// A private X server, with a window manager unless a test clears `withWindowManager` in its
// constructor, and this process's application on it. The application goes before the server.
class XApplication : public XSession
{
protected:
    bool withWindowManager = true;
    // Runs on the new server before the application connects to it.
    std::function<void()> beforeApplication;

    void SetUp() override;
    void TearDown() override;

    // A property of `window` as 32-bit values, whatever its type; empty when absent.
    std::vector<uint32_t> values(xcb_window_t window, const char* name);
    bool hasState(xcb_window_t window, const char* state);
    // Where `window` stands in the window manager's stacking list (bottom first); -1 when absent.
    int stackingIndex(xcb_window_t window);

    std::unique_ptr<QApplication> m_app;
};
