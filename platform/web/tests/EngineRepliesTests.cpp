// What the browser reads from the engine: the message stream and the
// screenshots.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>

#include "DevToolsMessageReader.h"
#include "PngPicture.h"

using namespace ktn::web;

namespace {

// Each Feed returns only the messages a zero byte finished within that chunk; bytes after the last
// zero stay in the reader and are joined to the next chunk.
TEST(DevToolsMessageReader, MessagesAreCutAtNulWhereverTheChunksEnd) {
  DevToolsMessageReader reader;
  const std::string stream = std::string("{\"id\":1,\"result\":{}}") + '\0' + "{\"method\":\"Page.frameNavigated\"}" +
                             '\0' + "{\"id\":2}" + '\0';
  // Every way of cutting the stream in two gives the same three messages.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    // A fresh reader for every cut from 0 through the full size, so cuts at either end leave one
    // Feed empty and nothing carries over between tries.
    DevToolsMessageReader r;
    auto first = r.Feed(stream.data(), cut);
    auto second = r.Feed(stream.data() + cut, stream.size() - cut);
    first.insert(first.end(), second.begin(), second.end());
    // On failure the cut position is printed, which shows the split that lost or merged a message.
    ASSERT_EQ(3u, first.size()) << cut;
    EXPECT_EQ(1, first[0]["id"]);
    EXPECT_EQ("Page.frameNavigated", first[1]["method"]);
    EXPECT_EQ(2, first[2]["id"]);
  }
  // The reader built at the start is fed only here: a zero-length chunk gives no messages.
  EXPECT_TRUE(reader.Feed("", 0).empty());
}

TEST(DevToolsMessageReader, BadAndOversizedMessagesAreDroppedAndTheNextOneKept) {
  // 32 caps a message's size: the padded object of over a hundred bytes is dropped, while the
  // eight-byte {"id":2} is kept.
  DevToolsMessageReader reader(32);
  std::string stream = std::string("not json") + '\0' + "[1,2]" + '\0' + "{\"id\":1,\"pad\":\"" +
                       std::string(100, 'x') + "\"}" + '\0' + "{\"id\":2}" + '\0' + '\0';
  auto messages = reader.Feed(stream.data(), stream.size());
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(2, messages[0]["id"]);
  EXPECT_EQ(4u, reader.Dropped());  // text, array, oversized, empty
}

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64) {
  const char* samples[] = {"", "f", "fo", "foo", "foob", "fooba", "foobar", "\xff\x00\x80"};
  for (const char* s : samples) {
    // strlen stops at the zero byte in the last sample and gives one, so one more is added to
    // carry that zero byte through the round trip.
    std::string bytes(s, std::strlen(s) + (s[0] == '\xff' ? 1 : 0));
    // A failed decode yields "?", which matches none of the samples.
    EXPECT_EQ(bytes, DecodeBase64(EncodeBase64(bytes)).value_or("?")) << s;
  }
  // Line breaks inside the text are skipped.
  EXPECT_EQ("foobar", DecodeBase64("Zm9v\nYmFy").value_or(""));
  // Padding shortens the result: one group with one '=' gives two bytes.
  EXPECT_EQ("fo", DecodeBase64("Zm8=").value_or(""));
  // Refused: a lone character, a character outside the alphabet, padding followed by data, padding
  // beyond a full group, and a second group after padding.
  for (const char* bad : {"Z", "Zm9v!", "Zm=8", "Zm9v====", "Zg==Zg=="}) EXPECT_FALSE(DecodeBase64(bad)) << bad;
}

std::string TinyPng() {
  // 2 x 1: opaque red, half-transparent white.
  const unsigned char rgba[] = {255, 0, 0, 255, 255, 255, 255, 128};
  png_image image;
  // The simplified write API needs the struct zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed; the second writes into a
  // buffer of that size and stores the size actually written.
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr);
  out.resize(size);
  return out;
}

TEST(PngPicture, AScreenshotBecomesPremultipliedPixels) {
  PagePicture picture;
  ASSERT_TRUE(DecodePng(TinyPng(), &picture));
  ASSERT_EQ(2, picture.width);
  ASSERT_EQ(1, picture.height);
  // Alpha is in the top byte and color is premultiplied: opaque red stays 0xFFFF0000, and white at
  // alpha 128 becomes 255 × 128 / 255 = 128 in each channel, hence 0x80808080.
  EXPECT_EQ(0xFFFF0000u, picture.pixels[0]);
  EXPECT_EQ(0x80808080u, picture.pixels[1]);
}

TEST(PngPicture, WhatIsNoImageLeavesThePictureAlone) {
  PagePicture picture;
  // A width of 7 marks the untouched state that every failed decode below must leave as set.
  picture.width = 7;
  std::string png = TinyPng();
  EXPECT_FALSE(DecodePng("", &picture));
  EXPECT_FALSE(DecodePng("not a png at all", &picture));
  // A valid file cut in half is refused too.
  EXPECT_FALSE(DecodePng(png.substr(0, png.size() / 2), &picture));
  EXPECT_EQ(7, picture.width);
}

}  // namespace
