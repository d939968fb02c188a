// The statement interpreter: keyword recognition, the statement buffer,
// template-argument replacement and dispatch on the keyword table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "common/statement.h"

namespace k7 {

// Interprets one statement line.
void K7STMT(Context& c, std::string_view line);
// Carries out a statement already recognised (keyword index 1..63) on its
// statement buffer: a held plot's recorded statements.
void run_statement(Context& c, int32_t keyword, Text<255>& buf);
// Recognises the keyword of a line (upper-casing it in place up to the colon);
// fills the statement buffer and returns the keyword index 1..63, or 0.
int32_t K7KWD(Context& c, std::string& line, Text<255>& buffer);
// Replaces a leading $n by template argument n.
void K7TARG(Context& c, Text<255>& buffer);
// Removes backslash escapes (the character after each backslash stays).
std::string K7UNES(std::string_view text);

// Keyword indices, in table order.
enum KeywordIndex : int32_t {
  kwNAME = 1,
  kwSTOP,
  kwFRAME,
  kwLOAD,
  kwXAXIS,
  kwYAXIS,
  kwTITLE,
  kwTEXT,
  kwWINDOW,
  kwSYMBOL,
  kwLINE,
  kwKEY,
  kwGRID,
  kwPEN,
  kwORIGIN,
  kwCSIZE,
  kwSIZE,
  kwMOVE,
  kwXTICKS,
  kwYTICKS,
  kwXLABEL,
  kwYLABEL,
  kwXTYPE,
  kwYTYPE,
  kwOFFSET,
  kwLTYPE,
  kwDRAW,
  kwCIRCLE,
  kwPOINT,
  kwINSERT,
  kwARC,
  kwMOVER,
  kwDRAWR,
  kwROTATE,
  kwSCALE,
  kwSPACE,
  kwHATCH,
  kwPIE,
  kwFILL,
  kwRECTAN,
  kwZAXIS,
  kwZLABEL,
  kwZTICKS,
  kwZTYPE,
  kwXSIDE,
  kwYSIDE,
  kwZSIDE,
  kwSTYLE,
  kwEXIT,
  kwTTICKS,
  kwSET,
  kwDEBUG,
  kwVERSIO,
  kwSCAN,
  kwHIDE,
  kwVIEW,
  kwRAXIS,
  kwPAUSE,
  kwINSET,
  kwARROW,
  kwLANDSC,
  kwPORTRA,
  kwPRINT
};
inline constexpr int32_t kKeywordCount = 63;

// The keyword (blank-trimmed, at most six characters) of an index 1..63.
std::string_view keyword_name(int32_t index);

// The handler for a keyword whose statement is not built yet (its row binds
// the keyword index): one warning, nothing changed.
void stmt_not_implemented(Context& c, Text<255>& buf, int32_t kw);

// One word of the template argument string: its text without quotes, with its
// backslash escapes still in, and its length in the template string.
struct TemplateWord {
  std::string text;
  int32_t rawlen = 0;
};
// Splits the template argument string into words (numbered from 1 by the
// callers): blanks separate words, a word opening with a double quote runs to
// the next unescaped double quote and may hold blanks.
std::vector<TemplateWord> template_words(std::string_view targs);

} // namespace k7
