// The portfolio as a journal that plain-text accounting tools (hledger, ledger) read.
//
// Each card becomes a commodity, its shares the quantity; each dated line a transaction
// against one cash account in the currency of the regional settings:
//   Purchase      assets:portfolio  N "COMMODITY" @@ cost, assets:cash  -cost
//   Sale          assets:cash  proceeds, assets:portfolio  -N "COMMODITY" @@ proceeds
//   Dividend/Fee  assets:cash  amount against income:dividends (an amount of 0 or more) or
//                 expenses:fees (a negative one)
//   Carry-over    assets:cash  amount against equity:opening balances: the results the card
//                 realised before its lines, brought forward. It has no date of its own and
//                 takes the card's first dated line's (or the portfolio's first date, for a
//                 card with nothing else).
// Every transaction is tagged card:N and kind:purchase|sale|dividend|fee|carry-over, so that
// a query can pick a card or a kind, and the transactions are in date order (one date: card
// order, then line order), so a tool's check of ordered dates passes.
//
// The commodity's name is made from the title so that every tool takes it: letters without
// accents in capitals, digits, and "_" between words, starting with a letter, at most 24
// characters (the limit of the strictest of them); a name that two cards, or a card and the
// currency, would share gets "_" and the card number. Names are always written in double
// quotes, which every tool reads, so that digits are no problem.
//
// Amounts are the stored 32-bit floats in the shortest decimal that reads back to them,
// without an exponent, which the tools do not all read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/card.h"
#include "core/regional_settings.h"

namespace zarvo::cli {

struct JournalCard {
  std::int32_t number = 0;
  std::string title; // the stored bytes
  std::vector<CardLine> lines;
};

// The commodity name a title gives before it is made unique.
std::string commodityName(std::string_view titleBytes);

std::string journalText(const std::vector<JournalCard>& cards, std::string_view currency,
                        const RegionalSettings& settings);

} // namespace zarvo::cli
