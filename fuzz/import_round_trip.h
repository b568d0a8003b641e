// What the two import fuzz targets share: the input imported into a new portfolio (in memory)
// through zrvtool's own import command, and, where that succeeds, exported and imported again.
//
// An import that takes a text must give cards that export writes back: whatever the text
// was, the export of the imported cards imports again, into the very same cards (the JSON
// export of both files is one text), and the second export equals the first. The first byte
// picks the regional settings (and, for CSV, whether the export is the regional variant).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_registry.h"
#include "cli/invocation.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/memory_file_system.h"

namespace zarvo::fuzzing {

struct ToolRun {
  int status = 0;
  std::string out;
};

inline ToolRun runCommand(MemoryFileSystem& fs, const RegionalSettings& settings,
                          const std::vector<std::string>& args, std::string_view input) {
  std::optional<cli::Command> command;
  for (const cli::Command& registered : cli::registeredCommands()) {
    if (args.front() == registered.name) {
      command = registered;
    }
  }
  FUZZ_CHECK(command.has_value(), "the command is registered");
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  std::ostringstream err;
  cli::Invocation call{{args.begin() + 1, args.end()}, in, out, err, settings, fs};
  const int status = command->handler(call);
  return ToolRun{status, out.str()};
}

enum class ImportText { Csv, Json };

inline void importRoundTrip(ImportText format, const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return;
  }
  const FixedRegionalSettings settings = fuzzSettings(data[0]);
  const bool regional = format == ImportText::Csv && (data[0] & 0x80) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string name = format == ImportText::Csv ? "csv" : "json";
  std::vector<std::string> exportArgs = {"--format", name};
  if (regional) {
    exportArgs.push_back("--regional");
  }
  const auto exported = [&](MemoryFileSystem& fs, const std::string& path,
                            const std::vector<std::string>& options) {
    std::vector<std::string> args = {"export", path};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = runCommand(fs, settings, args, {});
    FUZZ_CHECK(run.status == 0, "a file the import wrote exports");
    return run.out;
  };

  MemoryFileSystem fs;
  FUZZ_CHECK(runCommand(fs, settings, {"new", "/A.ZRV"}, {}).status == 0, "new");
  if (runCommand(fs, settings, {"import", "/A.ZRV", "--format", name}, text).status != 0) {
    return;
  }
  const std::string first = exported(fs, "/A.ZRV", exportArgs);
  FUZZ_CHECK(runCommand(fs, settings, {"new", "/B.ZRV"}, {}).status == 0, "new");
  FUZZ_CHECK(runCommand(fs, settings, {"import", "/B.ZRV", "--format", name}, first).status == 0,
             "the export of imported cards imports again");
  FUZZ_CHECK(exported(fs, "/B.ZRV", exportArgs) == first, "the second export equals the first");
  FUZZ_CHECK(exported(fs, "/A.ZRV", {"--format", "json"}) ==
                 exported(fs, "/B.ZRV", {"--format", "json"}),
             "the imported export holds the same cards");
  FUZZ_CHECK(runCommand(fs, settings, {"check", "/B.ZRV"}, {}).status == 0,
             "an imported file passes the check");
}

} // namespace zarvo::fuzzing
