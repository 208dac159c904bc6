/*
 * Writes program messages to standard error, each prefixed by the program's name as invoked, taken
 * from the file part of argv[0].
 */
#include "ConsoleMessage.h"

#include <QFileInfo>
#include <cstdio>

QString ConsoleMessage::InvokedName(const QString& strArgv0)
{
    const QString strName = QFileInfo(strArgv0).fileName();
    return strName.isEmpty() ? QStringLiteral("zolvane") : strName;
}

void ConsoleMessage::Print(const QString& strArgv0, const QString& strText)
{
    // The line is built whole in the local 8-bit encoding, so the name, text and newline go out in
    // one write.
    const QByteArray line = (InvokedName(strArgv0) + QStringLiteral(": ") + strText + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}
