/*
 * Holds the mappings between a line kind and its word, file code and input key to one shared table
 * in both directions, and checks that a new card starts out empty.
 */
#include "core/card.h"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

TEST(LineKinds, WordsCodesAndKeysAgree) {
  struct Case {
    LineKind kind;
    const char* word;
    char code;
    char key;
  };
  const Case cases[] = {
      {LineKind::Purchase, "Purchase", 'K', 'p'},
      {LineKind::Sale, "Sale", 'V', 's'},
      {LineKind::DividendFee, "Dividend/Fee", 'D', 'd'},
      {LineKind::CarryOver, "Carry-over", 'U', 'c'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(kindWord(c.kind), c.word);
    EXPECT_EQ(kindFromWord(c.word), c.kind);
    EXPECT_EQ(fileCode(c.kind), c.code);
    EXPECT_EQ(kindFromFileCode(c.code), c.kind);
    EXPECT_EQ(kindFromInputKey(c.key), c.kind);
  }
}

TEST(LineKinds, AnythingElseIsAnEmptyPlace) {
  // Matching is exact in case, blanks and length, so near misses must give None instead of a
  // guessed kind.
  for (const char* word : {"", " ", "Purchase ", "purchase", "SALE", "Carry-Over"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(kindFromWord(word), LineKind::None);
  }
  for (char code : {' ', 'k', 'X', '\0', '\xFF'}) {
    EXPECT_EQ(kindFromFileCode(code), LineKind::None);
  }
  EXPECT_EQ(fileCode(LineKind::None), ' ');
  EXPECT_EQ(kindFromInputKey('P'), LineKind::None);
}

TEST(Card, NewCardHasNineteenEmptyPlaces) {
  const Card card;
  EXPECT_EQ(card.zend, 0);
  // Places count from 1, and the loop includes kMaxLines + 1, so the extra place past the last
  // line must be readable and empty too.
  for (int k = 1; k <= kMaxLines + 1; ++k) {
    EXPECT_FALSE(card.line(k).used());
  }
  EXPECT_EQ(card.satz, 0);
}

} // namespace
} // namespace zarvo
