// Delimited data files: a record splitter that reads the file in blocks and
// the number rules of one field.
#include "data/delimited.h"

#include <charconv>
#include <cmath>

#include "data/reader.h"

namespace k7 {

namespace {

// One record holds at most this much text: far more than any real row, and a
// file without line ends (or with a quote never closed) cannot eat memory.
constexpr size_t kMaxRecord = 1 << 20;

} // namespace

bool DelimitedReader::fill() {
  if (pos_ < len_) return true;
  if (eof_ || err_) return false;
  len_ = std::fread(buf_, 1, sizeof buf_, f_);
  pos_ = 0;
  if (len_ == 0) {
    if (std::ferror(f_)) err_ = true;
    eof_ = true;
    return false;
  }
  return true;
}

int DelimitedReader::get() {
  return fill() ? static_cast<unsigned char>(buf_[pos_++]) : EOF;
}

DelimitedReader::Record DelimitedReader::next(std::vector<std::string_view>& fields) {
  fields.clear();
  rec_.clear();
  ends_.clear();
  if (first_) {
    first_ = false;
    // A UTF-8 byte order mark before the first record is no part of it.
    if (get() != EOF) {
      --pos_;
      if (len_ - pos_ >= 3 && buf_[pos_] == '\xEF' && buf_[pos_ + 1] == '\xBB' &&
          buf_[pos_ + 2] == '\xBF')
        pos_ += 3;
    }
  }
  if (get() == EOF) return err_ ? Record::Error : Record::End;
  --pos_;
  start_line_ = line_;
  size_t field_begin = 0; // where the current field's text starts in rec_
  bool quoted = false;    // inside a quoted part of a field
  for (;;) {
    if (rec_.size() > kMaxRecord) return Record::Error;
    if (pos_ == len_ && !fill()) {
      if (err_) return Record::Error;
      break;
    }
    if (!quoted) {
      // The ordinary text of a field in one piece.
      const size_t start = pos_;
      while (pos_ < len_ && buf_[pos_] != '\n' && buf_[pos_] != sep_ && buf_[pos_] != '"')
        ++pos_;
      rec_.append(buf_ + start, pos_ - start);
      if (pos_ == len_) continue;
      const char d = buf_[pos_++];
      if (d == '\n') {
        ++line_;
        break;
      }
      if (d == sep_) {
        ends_.push_back(rec_.size());
        field_begin = rec_.size();
      } else if (field_trim(std::string_view(rec_).substr(field_begin)).empty()) {
        // Blanks before an opening quote are padding, not text.
        rec_.resize(field_begin);
        quoted = true;
      } else {
        rec_.push_back(d); // a quote inside a field's text is text
      }
      continue;
    }
    const size_t start = pos_;
    while (pos_ < len_ && buf_[pos_] != '"') {
      if (buf_[pos_] == '\n') ++line_;
      ++pos_;
    }
    rec_.append(buf_ + start, pos_ - start);
    if (pos_ == len_) continue;
    ++pos_;
    // A doubled quote is one quote; a single one closes the quoted part.
    const int n = get();
    if (n == '"') {
      rec_.push_back('"');
      continue;
    }
    if (n != EOF) --pos_;
    quoted = false;
  }
  // A CR before the line end belongs to the line end.
  if (rec_.size() > field_begin && rec_.back() == '\r') rec_.pop_back();
  ends_.push_back(rec_.size());
  size_t start = 0;
  for (size_t e : ends_) {
    fields.emplace_back(rec_.data() + start, e - start);
    start = e;
  }
  return Record::Ok;
}

std::string_view field_trim(std::string_view f) {
  while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
    f.remove_prefix(1);
  while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r'))
    f.remove_suffix(1);
  return f;
}

bool field_number(std::string_view field, char decimal, double& value) {
  field = field_trim(field);
  if (field.empty() || field.size() > 64) return false;
  char buf[72];
  size_t n = 0;
  size_t i = 0;
  if (field[0] == '+') ++i; // from_chars takes a minus sign only
  bool digits = false;
  for (; i < field.size(); ++i) {
    char ch = field[i];
    if (ch >= '0' && ch <= '9') {
      digits = true;
    } else if (ch == decimal) {
      ch = '.';
    } else if (ch == '.' || !(ch == '-' || ch == '+' || ch == 'e' || ch == 'E')) {
      return false;
    }
    buf[n++] = ch;
  }
  if (!digits) return false;
  const auto r = std::from_chars(buf, buf + n, value);
  return r.ec == std::errc() && r.ptr == buf + n && std::isfinite(value);
}

bool missing_word(std::string_view field) {
  field = field_trim(field);
  return field.empty() || field == "-" || missing_token(field);
}

} // namespace k7
