/*
 * Swaps in a Qt message handler that appends to one list for the whole process, and puts the
 * previous handler back on destruction. Captured messages are not passed on.
 */
#include "Support/LogSink.h"

#include <QStringList>

namespace
{
// Qt's handler is a plain function without an object, so the lines live here rather than in the
// sink.
QList<LogSink::Line>& captured()
{
    static QList<LogSink::Line> lines;
    return lines;
}

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    captured().append({ type, QString::fromUtf8(context.category ? context.category : ""), message });
}
} // namespace

LogSink::LogSink()
    : m_previous(qInstallMessageHandler(capture))
{
    captured().clear();
}

LogSink::~LogSink()
{
    qInstallMessageHandler(m_previous);
    captured().clear();
}

const QList<LogSink::Line>& LogSink::lines() const
{
    return captured();
}

QStringList LogSink::errors() const
{
    QStringList result;
    for (const Line& line : captured())
        if (line.type == QtCriticalMsg || line.type == QtFatalMsg)
            result.append(line.message);
    return result;
}

void LogSink::clear()
{
    captured().clear();
}
