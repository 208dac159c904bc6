#pragma once
#include <QString>

// What the program says on standard error, in one form for every message:
// its name as the user invoked it, a colon, the text ("zolvane: ...").
namespace ConsoleMessage {

// argv[0] without its folders; "zolvane" when it is missing or empty.
QString InvokedName(const QString& strArgv0);

// Writes "NAME: TEXT" and a newline to standard error, NAME as invoked.
void Print(const QString& strArgv0, const QString& strText);

} // namespace ConsoleMessage
