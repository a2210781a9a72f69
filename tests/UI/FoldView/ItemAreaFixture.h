/*
 * Gives each test a new item area on a browse state that the test can read and change directly.
 * What the area reports through its callbacks ends up in lists and counters, so a test can check
 * both the state and the order of calls.
 */
#pragma once

#include "Panels/FoldBrowseState.h"
#include "UI/FoldView/ItemArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// An item area over files in a temporary folder, with every callback recorded.
class ItemAreaFixture : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FoldBrowseState state;
    QList<QList<QUrl>> opened;
    QList<QUrl> clicked;
    QList<QList<QUrl>> dragged;
    int dragsEnded = 0;
    QList<QUrl> menus;
    QStringList actionsRun;
    QList<QList<QUrl>> copied;
    int selectionNotices = 0;
    // Passed to area by reference, like state, and declared before it, so both outlive the area.
    std::unique_ptr<QThreadPool> thumbnailThreads = ThumbnailGenerator::makePool();
    std::unique_ptr<ItemArea> area;

    void SetUp() override
    {
        // The callbacks are matched by position, so their order must follow ItemAreaActions; the
        // last is left empty. The drag callback just records and does not mark the state as
        // dragging.
        area = std::make_unique<ItemArea>(state,
            ItemAreaActions {
                [this](const QList<QUrl>& urls) { opened.append(urls); },
                [this](const QUrl& url) { clicked.append(url); },
                [this](const QList<QUrl>& urls) { dragged.append(urls); },
                [this] { ++dragsEnded; },
                [this](const QUrl& url, const QPoint&) { menus.append(url); },
                [this](const QString& name, const QUrl& url) { actionsRun.append(name + ' ' + url.fileName()); },
                [this](const QList<QUrl>& urls) { copied.append(urls); },
                [this] { ++selectionNotices; },
                {},
            },
            *thumbnailThreads);
        // A fixed size gives the tests the same room for columns and rows.
        area->resize(332, 400);
    }

    // Items named "Item 1" … "Item n" (no files behind them unless made).
    static QList<FoldItem> items(int count, const QString& folder = QStringLiteral("/nowhere"))
    {
        // Names count from 1 and indexes from 0, so urlAt(1) is "Item 2.txt".
        QList<FoldItem> list;
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("Item %1.txt").arg(i);
            list.append({ QUrl::fromLocalFile(folder + '/' + name), name, QStringLiteral("Plain Text"), {} });
        }
        return list;
    }

    QUrl urlAt(int index) const { return area->items()[index].url; }
    // The point is in viewport coordinates and moves as the area scrolls.
    QPoint centreOf(int index) const { return area->itemRect(index).center(); }

    static QString screenshot(const QString& name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        return folder + '/' + name + QStringLiteral(".png");
    }
};
