/*
 * Makes portfolio files on demand and keeps them, with the lists of their undeleted cards, in one
 * process-wide store keyed by card count. liveCardsOf goes through portfolioOf, so asking for a
 * list first also makes the file. Failures abort the process, so a reference that is returned
 * needs no check.
 */
#include "bench/bench_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "bench/plain_reads.h"
#include "core/file_format.h"

namespace zarvo::bench {
namespace {

struct Files {
  ScratchFolder folder;
  std::map<int, GeneratedPortfolio> portfolios;
  std::map<int, std::vector<std::int32_t>> liveCards;
};

Files& files() {
  static Files shared;
  return shared;
}

} // namespace

const GeneratedPortfolio& portfolioOf(int cards) {
  Files& all = files();
  auto found = all.portfolios.find(cards);
  if (found != all.portfolios.end()) {
    return found->second;
  }
  const std::string path = all.folder.file("CARDS" + std::to_string(cards) + ".ZRV");
  Result<GeneratedPortfolio> made = generatePortfolio(path, cards);
  if (!made.ok()) {
    std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), made.error().text.c_str());
    std::abort();
  }
  // A std::map does not move its elements, so references handed out earlier stay valid when
  // another size is added.
  return all.portfolios.emplace(cards, std::move(made.value())).first->second;
}

const std::vector<std::int32_t>& liveCardsOf(int cards) {
  Files& all = files();
  auto found = all.liveCards.find(cards);
  if (found != all.liveCards.end()) {
    return found->second;
  }
  std::vector<std::int32_t> live;
  const int fd = ::open(portfolioOf(cards).path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::abort();
  }
  const std::int32_t lesatz = readLesatz(fd);
  // With seven records per card the heads are records 7, 14, 21 and so on; a lesatz of 0 gives an
  // empty list.
  for (std::int32_t satz = kRecordsPerCard; satz <= lesatz; satz += kRecordsPerCard) {
    std::uint8_t first = 0;
    if (::pread(fd, &first, 1, recordOffset(satz)) == 1 && first != kDeletedMark) {
      live.push_back(satz);
    }
  }
  ::close(fd);
  return all.liveCards.emplace(cards, std::move(live)).first->second;
}

std::string builtProgram(const char* path) {
  if (!std::filesystem::exists(path)) {
    std::fprintf(stderr, "%s has not been built\n", path);
    std::abort();
  }
  return path;
}

} // namespace zarvo::bench
