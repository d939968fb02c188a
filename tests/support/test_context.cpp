// Memory-backed run context and temporary directories for tests.
#include "test_context.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace k7::test {

TestContext::TestContext(const std::string& input) : c(os), input_(input) {
  out_ = open_memstream(&outbuf_, &outlen_);
  err_ = open_memstream(&errbuf_, &errlen_);
  if (input_.empty())
    in_ = std::fopen("/dev/null", "r");
  else
    in_ = fmemopen(input_.data(), input_.size(), "r");
  c.io.set_standard(in_, out_, err_);
}

TestContext::~TestContext() {
  c.io.close_all();
  // The context outlives this body, so it is handed the process streams before its own are closed.
  c.io.set_standard(stdin, stdout, stderr);
  if (in_) std::fclose(in_);
  std::fclose(out_);
  std::fclose(err_);
  // Closing a memory stream flushes it and may move its buffer, so the buffers are freed only
  // afterwards.
  free(outbuf_);
  free(errbuf_);
}

std::string TestContext::output() {
  c.io.flush_all(); // plot output held back for large writes goes out first
  // The flush is what brings outbuf_ and outlen_ up to date.
  std::fflush(out_);
  return std::string(outbuf_, outlen_);
}

std::string TestContext::messages() {
  std::fflush(err_);
  return std::string(errbuf_, errlen_);
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "k7testXXXXXX").string();
  // mkdtemp replaces the six X's in place, so path_ is taken from tmpl afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // With ec given, a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream f(file(name), std::ios::binary);
  f << content;
}

// A missing file reads as an empty string, just like an empty one; exists() tells them apart.
std::string TempDir::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

} // namespace k7::test
