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
//
// The journal keeps every line a card holds, as the card window shows it, and so differs
// from the sum statistics in two ways a reader comparing them will meet:
// - A card whose only line is the carry-over line is booked (its carry-over against equity,
//   on the portfolio's first date), while the statistics drop it: the evaluations ask what a
//   position was worth at a date, and a carry-over line that no dated line follows belongs to
//   no position. The cash balance of the journal then differs from the statistics' two grand
//   totals by exactly these cards' carry-over amounts.
// - A complete card (all shares sold) is in the statistics with its final total only; in the
//   journal its lines are booked like any other card's, to the same sum.
//
// The journal is written while the cards are read, in three readings of the file, so that its
// memory stays a few bytes per line however large the portfolio is (a journal is some four
// times the file's bytes, and holding it, or the cards, made a large export run out of memory):
// 1. every card in card order: its commodity name (which only depends on the cards before it),
//    written at once as the commodity's declaration, and how many transactions fall on each
//    date;
// 2. every card again: each card's number put in its date's place of one table, four bytes
//    for each date a card has lines on, in card order within a date;
// 3. that table in date order: each card read at its place and its lines of that date written.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/card.h"
#include "core/date_maker.h"
#include "core/portfolio_state.h"
#include "core/result.h"

namespace zarvo::cli {

// The commodity name a title gives before it is made unique.
std::string commodityName(std::string_view titleBytes);

// Called once for each card whose totals give a consistency error, with the card as loaded.
using JournalCardProblem = std::function<void(const Card& card, std::string_view problem)>;

// Writes the journal of every card of the open portfolio to out, the amounts in currency,
// each card loaded as the card window loads it. A read that fails part-way ends the journal
// cut short and comes back as the failure.
Status writeJournal(PortfolioState& state, const DateMaker& dates, std::string_view currency,
                    std::ostream& out, const JournalCardProblem& problem);

} // namespace zarvo::cli
