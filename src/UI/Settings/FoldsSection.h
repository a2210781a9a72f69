#pragma once

#include "Settings/ShortcutRows.h"

#include <QList>
#include <QWidget>

#include <functional>

class ShortcutRecorder;
struct SettingsContext;

// The "Folds and Portals" section: the five fold shortcuts, and what folds and portals are.
class FoldsSection : public QWidget
{
    Q_OBJECT

public:
    FoldsSection(std::function<FoldsRows()> current, std::function<void(const RecorderRow& row)> record,
        QWidget* parent = nullptr);

    void refresh();
    const FoldsRows& rows() const { return m_rows; }
    ShortcutRecorder& recorder(int index) const { return *m_recorders.at(index); }

    // The section over the model's shortcuts, following them.
    static FoldsSection* make(const SettingsContext& context, QWidget* parent);

private:
    std::function<FoldsRows()> m_current;
    std::function<void(const RecorderRow&)> m_record;
    FoldsRows m_rows;
    QList<ShortcutRecorder*> m_recorders;
};
