// JSON records through the system's JSON library in its event (SAX) form: no
// document is built, one record's values are kept at a time.
#include "data/json_records.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "data/delimited.h"

namespace k7 {

namespace {

using Json = nlohmann::json;
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

class RecordEvents : public nlohmann::json_sax<Json> {
public:
  RecordEvents(const std::function<bool(const std::vector<std::string>&)>& header,
               const JsonRow& row, JsonRead& result)
      : header_(header), row_(row), result_(result) {}

  bool null() override { return value(kMissing); }
  bool boolean(bool) override { return value(kMissing); }
  bool number_integer(number_integer_t v) override { return value(static_cast<double>(v)); }
  bool number_unsigned(number_unsigned_t v) override { return value(static_cast<double>(v)); }
  bool number_float(number_float_t v, const string_t&) override { return value(v); }
  bool string(string_t& s) override {
    double v = kMissing;
    if (!field_number(s, '.', v)) v = kMissing;
    if (static_cast<int>(stack_.size()) == record_depth_ + 1 && key_ >= 0)
      texts_[static_cast<size_t>(key_)] = s;
    return value(v);
  }
  bool binary(binary_t&) override { return value(kMissing); }

  bool start_object(std::size_t) override {
    // An object straight inside an array is a record, at the first depth one
    // is met; anything deeper inside a record is passed over.
    if (record_depth_ < 0 && !stack_.empty() && stack_.back() == '[')
      record_depth_ = static_cast<int>(stack_.size());
    stack_.push_back('{');
    if (in_record_start()) {
      values_.assign(names_.size(), kMissing);
      texts_.assign(names_.size(), std::string());
      key_ = -1;
    }
    return true;
  }
  bool key(string_t& k) override {
    if (static_cast<int>(stack_.size()) != record_depth_ + 1) return true;
    auto it = index_.find(k);
    if (it != index_.end()) {
      key_ = it->second;
    } else if (first_) {
      key_ = static_cast<int>(names_.size());
      index_.emplace(k, key_);
      names_.push_back(k);
      values_.push_back(kMissing);
      texts_.emplace_back();
    } else {
      key_ = -1; // a key the first record did not have names no column
    }
    return true;
  }
  bool end_object() override {
    const bool record = static_cast<int>(stack_.size()) == record_depth_ + 1;
    stack_.pop_back();
    if (!record) return true;
    if (first_) {
      first_ = false;
      if (!header_(names_)) return false;
    }
    return row_(values_, texts_);
  }
  bool start_array(std::size_t) override {
    stack_.push_back('[');
    return true;
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    result_.ok = false;
    result_.byte = position;
    result_.error = ex.what();
    return false;
  }

private:
  bool in_record_start() const { return static_cast<int>(stack_.size()) == record_depth_ + 1; }
  bool value(double v) {
    // Only the values right under a record's keys count.
    if (static_cast<int>(stack_.size()) == record_depth_ + 1 && key_ >= 0)
      values_[static_cast<size_t>(key_)] = v;
    return true;
  }

  const std::function<bool(const std::vector<std::string>&)>& header_;
  const JsonRow& row_;
  JsonRead& result_;
  std::string stack_; // '[' and '{' of the open containers
  int record_depth_ = -1;
  bool first_ = true;
  std::vector<std::string> names_;
  std::unordered_map<std::string, int> index_;
  std::vector<double> values_;
  std::vector<std::string> texts_;
  int key_ = -1;
};

} // namespace

JsonRead read_json_records(std::FILE* f,
                           const std::function<bool(const std::vector<std::string>&)>& header,
                           const JsonRow& row) {
  JsonRead result;
  RecordEvents events(header, row, result);
  Json::sax_parse(f, &events);
  return result;
}

} // namespace k7
