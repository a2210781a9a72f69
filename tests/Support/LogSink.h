#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Captures every log line while it exists, so tests can check what was logged and how often.
class LogSink
{
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogSink();
    ~LogSink();
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;

    const QList<Line>& lines() const;
    // The messages logged at error level or worse.
    QStringList errors() const;
    void clear();

private:
    QtMessageHandler m_previous;
};
