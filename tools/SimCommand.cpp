#include "SimCommand.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "BufferedWriter.h"
#include "CsvWriter.h"
#include "JsonLinesDumper.h"
#include "RunSettings.h"
#include "SimOptionParser.h"
#include "SimRunner.h"

namespace {
constexpr const char* PROGRAM_NAME = "zolvane-sim";
}

int SimCommand::Execute(std::span<const std::string_view> args)
{
    const SimOptionParser parser;
    const ParseOutcome parsed = parser.Parse(args);
    if (!parsed.Ok())
        return ReportBadInput(parsed.error);
    if (parsed.showHelp)
        return ShowHelp(parser.Usage());

    RunSettings settings;
    const std::string settingsError = settings.Resolve(parsed.options);
    if (!settingsError.empty())
        return ReportBadInput(settingsError);

    std::unique_ptr<BufferedWriter> dumpFile;
    if (parsed.options.dumpPath) {
        std::string reason;
        dumpFile = BufferedWriter::CreateFile(*parsed.options.dumpPath, reason);
        if (!dumpFile)
            return ReportBadInput("--dump takes a file name to write, not \"" + *parsed.options.dumpPath + "\": " +
                                  reason);
    }

    BufferedWriter out(STDOUT_FILENO, "standard output");
    CsvWriter csv(out);
    std::unique_ptr<JsonLinesDumper> dumper;
    if (dumpFile)
        dumper = std::make_unique<JsonLinesDumper>(*dumpFile);

    csv.WriteHeader();
    const std::int64_t lastStep = SimRunner(settings, csv, dumper.get()).Run();

    const std::string stopped = lastStep < settings.steps
                                    ? " (the run stopped after step " + std::to_string(lastStep) + ")"
                                    : std::string();
    int status = EXIT_OK;
    for (BufferedWriter* pWriter : {dumpFile.get(), &out}) {
        if (pWriter != nullptr && !pWriter->Close()) {
            ReportError(pWriter->ErrorText() + stopped);
            status = EXIT_WRITE_FAILED;
        }
    }
    return status;
}

int SimCommand::ShowHelp(const std::string& usage)
{
    BufferedWriter out(STDOUT_FILENO, "standard output");
    out.Write(usage);
    if (out.Close())
        return EXIT_OK;
    ReportError(out.ErrorText());
    return EXIT_WRITE_FAILED;
}

int SimCommand::ReportBadInput(const std::string& sentence)
{
    ReportError(sentence);
    return EXIT_BAD_INPUT;
}

void SimCommand::ReportError(const std::string& sentence)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, sentence.c_str());
}
