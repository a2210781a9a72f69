#pragma once

#include <QStringList>
#include <QWidget>

class SettingsGroup;
struct SettingsContext;

// The problems the model reports, one row each with a warning symbol, at the top of the first
// column; the section is there only while there is at least one.
class ProblemsSection : public QWidget
{
    Q_OBJECT

public:
    explicit ProblemsSection(QWidget* parent = nullptr);

    void setProblems(const QStringList& problems);
    const QStringList& problems() const { return m_problems; }

    // The section over the model's problems, following them.
    static ProblemsSection* make(const SettingsContext& context, QWidget* parent);

private:
    SettingsGroup* m_group;
    QStringList m_problems;
};
