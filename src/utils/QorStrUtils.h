#pragma once
// Text functions used throughout the program: flag texts, cutting and
// filling, replacing, splitting and joining lists, message and SQL texts,
// URL encoding, numeric codes, the control-name rule of the binding framework
// and the small scrambler of stored passwords.
//
// Texts are 8-bit (Windows-1252) byte strings; positions count from 1;
// comparisons are case-sensitive unless a function says otherwise. Every
// function is stateless.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Money.h"
#include "QorDateTime.h"
#include "StringList.h"

// --- Flag texts ---------------------------------------------------------
std::string BoolToYN(bool value);         // "Y" / "N"
std::string BoolToTrueFalse(bool value);  // "TRUE" / "FALSE"
// One character: "Y" in any case; longer: "YES" in any case.
bool YNToBool(std::string_view text);
// One character: "T" in any case; longer: "TRUE" in any case.
bool TrueFalseToBool(std::string_view text);

// --- Cutting, filling and searching -------------------------------------
// First n characters; a negative n drops the last -n.
std::string LeftChars(std::string_view text, int n);
// Last n characters; a negative n drops the first -n.
std::string RightChars(std::string_view text, int n);
// Before the first `ch`; the whole text when absent.
std::string BeforeFirstChar(std::string_view text, char ch);
// After the last `ch`; the whole text when absent.
std::string AfterLastChar(std::string_view text, char ch);
// Up to and including the last `ch`; empty when absent.
std::string UpToLastChar(std::string_view text, char ch);
// Before the first occurrence of `separator`; the whole text when absent.
std::string BeforeFirst(std::string_view text, std::string_view separator);
// What follows the first character of the first occurrence of `separator`;
// empty when absent.
std::string AfterFirst(std::string_view text, std::string_view separator);
// Returns the part before the first `ch` and removes it and the `ch` from
// `text`; without `ch` returns the whole text and empties `text`.
std::string CutToChar(std::string& text, char ch);
// 1-based position of the last occurrence; 0 when absent or `text` is empty;
// the length of `text` for an empty `search`.
int LastPos(std::string_view search, std::string_view text);
// `count` copies of `ch`; a negative count raises EAssertionFailed.
std::string Dup(char ch, int count);
std::string PadRightTo(std::string_view text, int width, char fill, bool truncate);
// Cuts a buffer filled by a C interface at its terminating NUL.
void CutAtNul(std::string& text);
// A-Z to a-z only.
std::string LowerText(std::string_view text);

// --- Replacing ----------------------------------------------------------
// Replaces the first occurrence again and again, each time searching from
// the start, so occurrences formed by a replacement with its neighbours are
// replaced too ("aa" by "a" turns "aaaa" into "a"). An empty search changes
// nothing. Two cases that would never finish are handled so that the call
// always ends:
//  - a replacement that contains the search text: one left-to-right pass,
//    the inserted text is not searched again;
//  - replacements that keep forming the search text with their neighbours
//    and so grow the text without bound (or spin for very long): raises
//    qor::Exception once a work limit far above any finishing input is hit.
std::string ReplaceEvery(std::string_view text, std::string_view search, std::string_view replacement);
// ReplaceEvery on every item; nothing for a null list.
void ReplaceInAllStrings(qor::StringList* list, std::string_view search, std::string_view replacement);
// Every "&" doubled, so a label shows it instead of an accelerator.
std::string DoubleAmpersands(std::string_view text);

// --- Lists --------------------------------------------------------------
// The split rule used wherever the program cuts a text into items (INI value
// lists, option words, version numbers, comma lists):
//  - leading blanks and control characters (codes 1 to 32) are skipped;
//  - an item that starts with a double quote runs to the closing quote ("" inside
//    stands for one quote; without a closing quote it takes the rest);
//  - any other item runs up to the next character of `separators`, keeping
//    its blanks;
//  - after an item, blanks and control characters are skipped, then one
//    separator and the blanks and control characters after it.
// "a,,b" gives a, empty, b; ",a" gives empty, a; "a," gives a only; with the
// blank as separator runs of blanks separate like one.
void SplitList(std::string_view text, std::string_view separators, qor::StringList& list);
// Fields between tab characters; a tab at the end adds no empty field.
void SplitTabbed(std::string_view line, qor::StringList& list);
// Items joined with `separator`; leading empty items vanish.
std::string JoinStrings(const qor::StringList& list, std::string_view separator);
// The trimmed non-blank items joined with `separator`.
std::string JoinNonBlank(const std::vector<std::string>& items, std::string_view separator);
// The trimmed, non-blank values of name=value lines joined by CR LF.
std::string JoinedValues(const qor::StringList& list);
std::string JoinedValuesOfText(std::string_view text);
void TrimAllStrings(qor::StringList& list);
void LowerAllStrings(qor::StringList& list);
// Deletes every item equal to the item after it (the last one is compared
// with the empty text); removes the duplicates of a sorted list.
void DropRepeatedLines(qor::StringList& list);

// --- Building texts -----------------------------------------------------
// message, n times CR LF and a blank, then CR LF and the line.
std::string AppendMessageLine(std::string_view message, std::string_view line, int n);
void AppendCommaItem(std::string& text, std::string_view item);
// Empty text becomes item; otherwise prefix + text + separator + item + suffix.
void AppendSeparated(std::string& text, std::string_view item, std::string_view separator, std::string_view prefix = {},
                     std::string_view suffix = {});
// Non-blank conditions joined with " and ".
void AppendAndCondition(std::string& text, std::string_view condition);
// Fills the placeholders %1 .. %99 of `message` with `args` the way the
// system message formatter does (%1!s! form, %n line break, %% and the other
// escapes). Empty when the message cannot be formatted, a placeholder
// without its argument included.
std::string FormatWinMessage(std::string_view message, const std::vector<std::string>& args);

// --- Numeric codes and display values ----------------------------------
bool IsAllDigits(std::string_view text);
// True when the text reads as a signed 32-bit integer (blanks before it, a
// sign, decimal digits or "$"/"0x" hexadecimal).
bool IsIntegerText(std::string_view text);
// An all-digit code filled on the left with "0" to `width`, then cut to its
// rightmost `width` characters; other codes unchanged. A negative width
// raises EAssertionFailed.
std::string ZeroPadCode(std::string_view code, int width);
std::string StripLeadingZeros(std::string_view code);
std::string EmptyToNA(std::string_view text);
std::string NAToEmpty(std::string_view text);

// --- SQL literals -------------------------------------------------------
// SQL literals are fixed and locale-independent so that the server reads
// them the same whatever the workstation's regional settings.
std::string QuotedSql(std::string_view text);  // 'O''Brien'
std::string IntToSql(int32_t value);
std::string Int64ToSql(int64_t value);
// Up to four decimals, no trailing zeros, no thousands separators, "." as
// decimal point: 12.5, -0.0001, 7.
std::string CurrToSql(qor::Money amount);
std::string TimeStampToSql(qor::DateTime value);  // 'yyyy-mm-dd hh:nn:ss'
std::string DateToSql(qor::DateTime date);        // 'yyyy-mm-dd'

// --- URL texts ----------------------------------------------------------
std::string UrlEncode(std::string_view text);
// Raises qor::EConvertError for a "%" not followed by two hexadecimal digits
// (nor by another "%").
std::string UrlDecode(std::string_view text);
std::string JoinUrlQuery(const qor::StringList& list);
void SplitUrlQuery(std::string_view text, qor::StringList& list);

// --- Names --------------------------------------------------------------
// The control-name rule of the binding framework: "edtAmount" gives
// "Amount". An all-lower-case or empty name, or one starting with a capital,
// is returned whole; a name whose lower-case prefix is followed by anything
// but a capital (edt2Amount, edt_amount) gives the empty text.
std::string DropLowerCasePrefix(std::string_view name);

// --- Scrambler ----------------------------------------------------------
// Bytes xor a running 64-bit key. The result may hold any byte value
// (NUL, CR, LF included): a caller that stores it in a text file must encode it.
std::string ScrambleBytes(std::string_view text, uint64_t startKey, uint64_t multiplier, uint64_t addend);
std::string UnscrambleBytes(std::string_view text, uint64_t startKey, uint64_t multiplier, uint64_t addend);
// With the program's own fixed key values.
std::string ScrambleText(std::string_view text);
std::string UnscrambleText(std::string_view text);
