// Pattern matcher for the test tool's string library.
#include "Tools/lua50/lua50match.h"

#include <cctype>
#include <cstring>

#include "Tools/lua50/lua50lib.h"

namespace {

// Matches a pattern against a subject by recursive backtracking. domatch looks at the next pattern
// item and its helpers call it again for the rest, so a non-null result means that everything
// after that point matched too. The helpers share one MatchState, and those that open or close a
// capture undo it when the rest fails. The caller fills in the subject bounds, the Lua state and
// level before lua50_match, which resets only depth; the push functions then read the captures
// from the same state. The subject ends at src_end, the pattern at its zero byte.
constexpr char ESC = '%';
// Limits nested domatch calls. Each matched plain item nests one deeper and the pattern's end
// takes one more, so "abc" needs 4.
constexpr int MAXDEPTH = 200;

int check_capture(MatchState* ms, int l) {
  // Maps the digit to an index: '1' gives 0, while '0' gives -1 and is rejected.
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == LUA50_CAP_UNFINISHED)
    lua50_error(ms->L, "invalid capture index");
  return l;
}

int capture_to_close(MatchState* ms) {
  int level = ms->level;
  // Searches from the newest capture down, so in "((a)b)" the first `)' closes capture 1 and the
  // second closes capture 0.
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == LUA50_CAP_UNFINISHED) return level;
  lua50_error(ms->L, "invalid pattern capture");
}

// The end of the single-character class starting at p.
const char* classend(MatchState* ms, const char* p) {
  switch (*p++) {
    case ESC:
      if (*p == '\0') lua50_error(ms->L, "malformed pattern (ends with `%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs before the first test for `]', so a `]' right after `[' or `[^' is a member
      // of the set, as in "[]a]".
      do {  // look for a `]'
        if (*p == '\0') lua50_error(ms->L, "malformed pattern (missing `]')");
        if (*(p++) == ESC && *p != '\0') p++;  // skip escapes (e.g. `%]')
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

bool match_class(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a':
      res = std::isalpha(c);
      break;
    case 'c':
      res = std::iscntrl(c);
      break;
    case 'd':
      res = std::isdigit(c);
      break;
    case 'l':
      res = std::islower(c);
      break;
    case 'p':
      res = std::ispunct(c);
      break;
    case 's':
      res = std::isspace(c);
      break;
    case 'u':
      res = std::isupper(c);
      break;
    case 'w':
      res = std::isalnum(c);
      break;
    case 'x':
      res = std::isxdigit(c);
      break;
    case 'z':
      res = (c == 0);
      break;
    default:
      return (cl == c);
  }
  // An upper-case letter inverts its class: for %D and '5', isdigit holds, so the result is false.
  return std::isupper(cl) ? !res : res;
}

// Here p is at the `[' and ec at the closing `]'. A hit returns sig, which is false for a `[^'
// set; running out of members returns the opposite.
bool matchbracketclass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;  // skip the `^'
  }
  while (++p < ec) {
    if (*p == ESC) {
      p++;
      if (match_class(c, static_cast<unsigned char>(*p))) return sig;
    } else if (*(p + 1) == '-' && (p + 2 < ec)) {
      // Steps to the upper end of the range, leaving the lower end at p - 2. In "[a-]" the `-' is
      // followed by ec, so it doesn't get here and counts as a plain member.
      p += 2;
      if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
    } else if (static_cast<unsigned char>(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

bool singlematch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.':
      return true;  // matches any char
    case ESC:
      return match_class(c, static_cast<unsigned char>(*(p + 1)));
    case '[':
      return matchbracketclass(c, p, ep - 1);
    default:
      return (static_cast<unsigned char>(*p) == c);
  }
}

const char* domatch(MatchState* ms, const char* s, const char* p);

const char* matchbalance(MatchState* ms, const char* s, const char* p) {
  if (*p == 0 || *(p + 1) == 0) lua50_error(ms->L, "unbalanced pattern");
  // At src_end this sees the terminating zero, which can't equal the opener, already known to be
  // non-zero.
  if (*s != *p) return nullptr;
  int b = *p;
  int e = *(p + 1);
  int cont = 1;
  while (++s < ms->src_end) {
    // The closer is tested first, so with equal delimiters the next occurrence ends the match. For
    // "%b()" on "(a(b)c)" the count goes 1, 2, 1, 0 and the whole text matches.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;  // string ends out of balance
}

const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
  // Signed, so that the loop below can step past zero repetitions to -1 and stop.
  ptrdiff_t i = 0;  // counts maximum expand for item
  while ((s + i) < ms->src_end && singlematch(static_cast<unsigned char>(*(s + i)), p, ep)) i++;
  while (i >= 0) {  // keeps trying to match with the maximum repetitions
    // Skips the quantifier at ep and tries the longest run first: ".*b" on "abcb" counts 4, fails
    // at the end, then succeeds with 3.
    const char* res = domatch(ms, (s + i), ep + 1);
    if (res) return res;
    i--;  // else didn't match; reduce 1 repetition to try again
  }
  return nullptr;
}

const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    // Tries the rest before taking another character, so ".-b" on "abcb" stops after "ab".
    const char* res = domatch(ms, s, ep + 1);
    if (res != nullptr) return res;
    if (s < ms->src_end && singlematch(static_cast<unsigned char>(*s), p, ep))
      s++;  // try with one more repetition
    else
      return nullptr;
  }
}

const char* start_capture(MatchState* ms, const char* s, const char* p, int what) {
  int level = ms->level;
  if (level >= LUA50_MAXCAPTURES) lua50_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  // Raised before the rest is matched, because the rest may close this capture or open others.
  ms->level = level + 1;
  const char* res = domatch(ms, s, p);
  if (res == nullptr) ms->level--;  // undo capture
  return res;
}

const char* end_capture(MatchState* ms, const char* s, const char* p) {
  int l = capture_to_close(ms);
  ms->capture[l].len = s - ms->capture[l].init;  // close capture
  const char* res = domatch(ms, s, p);
  // Reopened so that another attempt, with a different repetition count, can close it elsewhere.
  if (res == nullptr) ms->capture[l].len = LUA50_CAP_UNFINISHED;  // undo capture
  return res;
}

const char* match_capture(MatchState* ms, const char* s, int l) {
  l = check_capture(ms, l);
  // A position capture's length of -2 becomes a huge unsigned value here, so a back reference to
  // one fails the size test and doesn't match.
  size_t len = static_cast<size_t>(ms->capture[l].len);
  if (static_cast<size_t>(ms->src_end - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
    return s + len;
  return nullptr;
}

// One pattern item with its optional quantifier, then the rest of the pattern.
const char* matchitem(MatchState* ms, const char* s, const char* p) {
  const char* ep = classend(ms, p);  // points to what is next
  // False at the end of the subject, where `?', `*' and `-' may still succeed with zero
  // repetitions.
  bool m = s < ms->src_end && singlematch(static_cast<unsigned char>(*s), p, ep);
  switch (*ep) {
    case '?': {
      const char* res;
      if (m && ((res = domatch(ms, s + 1, ep + 1)) != nullptr)) return res;
      return domatch(ms, s, ep + 1);
    }
    case '*':
      return max_expand(ms, s, p, ep);
    case '+':
      // One repetition is already matched, so the expansion starts at the next character and may
      // add none.
      return m ? max_expand(ms, s + 1, p, ep) : nullptr;
    case '-':
      return min_expand(ms, s, p, ep);
    default:
      return m ? domatch(ms, s + 1, ep) : nullptr;
  }
}

const char* domatch(MatchState* ms, const char* s, const char* p) {
  if (++ms->depth > MAXDEPTH) lua50_error(ms->L, "pattern too complex");
  const char* res;
  switch (*p) {
    case '(':
      res = (*(p + 1) == ')') ? start_capture(ms, s, p + 2, LUA50_CAP_POSITION)
                              : start_capture(ms, s, p + 1, LUA50_CAP_UNFINISHED);
      break;
    case ')':
      res = end_capture(ms, s, p + 1);
      break;
    case '\0':
      res = s;  // end of pattern
      break;
    case ESC:
      if (*(p + 1) == 'b') {
        s = matchbalance(ms, s, p + 2);
        // The item "%bxy" is four pattern characters long; matchbalance has checked that both
        // delimiters exist.
        res = s ? domatch(ms, s, p + 4) : nullptr;
      } else if (std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
        s = match_capture(ms, s, static_cast<unsigned char>(*(p + 1)));
        res = s ? domatch(ms, s, p + 2) : nullptr;
      } else {
        res = matchitem(ms, s, p);
      }
      break;
    case '$':
      // Elsewhere in the pattern `$' is an ordinary character.
      if (*(p + 1) == '\0') {  // is the `$' the last char in pattern?
        res = (s == ms->src_end) ? s : nullptr;
        break;
      }
      res = matchitem(ms, s, p);
      break;
    default:
      res = matchitem(ms, s, p);
  }
  ms->depth--;
  return res;
}

}  // namespace

const char* lua50_match(MatchState* ms, const char* s, const char* p) {
  ms->depth = 0;
  return domatch(ms, s, p);
}

void lua50_pushonecapture(MatchState* ms, int i, const char* s, const char* e) {
  if (i == 0 && ms->level == 0) {
    lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));  // add whole match
    return;
  }
  if (i >= ms->level) lua50_error(ms->L, "invalid capture index");
  ptrdiff_t l = ms->capture[i].len;
  // Reached when the pattern ended with a `(' still open, as in "(a".
  if (l == LUA50_CAP_UNFINISHED) lua50_error(ms->L, "unfinished capture");
  if (l == LUA50_CAP_POSITION)
    lua_pushnumber(ms->L, static_cast<lua_Number>(ms->capture[i].init - ms->src_init + 1));
  else
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

int lua50_pushcaptures(MatchState* ms, const char* s, const char* e, bool wholeIfNone) {
  // With no captures and wholeIfNone false, nothing is pushed and the result is 0.
  int nlevels = (ms->level == 0 && wholeIfNone) ? 1 : ms->level;
  if (!lua_checkstack(ms->L, nlevels)) lua50_error(ms->L, "too many captures");
  for (int i = 0; i < nlevels; i++) lua50_pushonecapture(ms, i, s, e);
  return nlevels;  // number of strings pushed
}
