/*
 * Carries out CommandMessages: help goes to standard output, and errors go to standard error
 * prefixed with the program name.
 */
#include "CommandMessages.h"

#include <cstdio>
#include <unistd.h>

#include "BufferedWriter.h"

int CommandMessages::ShowHelp(const std::string& usage) const
{
    BufferedWriter out(STDOUT_FILENO, "standard output");
    out.Write(usage);
    // Write may only buffer, so a failure to write is known only once Close flushes.
    if (out.Close())
        return EXIT_OK;
    Error(out.ErrorText());
    return EXIT_FAILED;
}

int CommandMessages::BadInput(const std::string& sentence) const
{
    Error(sentence);
    return EXIT_BAD_INPUT;
}

void CommandMessages::Error(const std::string& sentence) const
{
    std::fprintf(stderr, "%s: %s\n", m_program.c_str(), sentence.c_str());
}
