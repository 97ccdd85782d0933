// The least JSON work either conversion must do, measured with the same RapidJSON settings:
//   parse FILE          read the file whole and parse it into a DOM (the floor of `write`)
//   roundtrip IN OUT    parse IN and write it back as compact JSON to OUT (a bound for `read`)

#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadWhole(const char* path, std::string& text) {
  File in(std::fopen(path, "rb"));
  if (!in || std::fseek(in.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(in.get());
  if (size < 0 || std::fseek(in.get(), 0, SEEK_SET) != 0) return false;
  text.resize(static_cast<std::size_t>(size));
  return std::fread(text.data(), 1, text.size(), in.get()) == text.size();
}

bool Parse(const char* path, rapidjson::Document& document) {
  std::string text;
  if (!ReadWhole(path, text)) return false;
  document.Parse(text.c_str());
  return !document.HasParseError();
}

bool WriteCompact(const rapidjson::Document& document, const char* path) {
  File out(std::fopen(path, "wb"));
  if (!out) return false;
  std::vector<char> buffer(1 << 20);
  rapidjson::FileWriteStream stream(out.get(), buffer.data(), buffer.size());
  rapidjson::Writer<rapidjson::FileWriteStream> writer(stream);
  const bool written = document.Accept(writer);
  stream.Flush();
  return written && std::ferror(out.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  rapidjson::Document document;
  if (argc == 3 && std::strcmp(argv[1], "parse") == 0) return Parse(argv[2], document) ? 0 : 1;
  if (argc == 4 && std::strcmp(argv[1], "roundtrip") == 0) {
    return Parse(argv[2], document) && WriteCompact(document, argv[3]) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: %s parse FILE | roundtrip IN OUT\n", argv[0]);
  return 2;
}
