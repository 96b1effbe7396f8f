// What a fully digital invoice writes into its note as `key:value;` items
// (收款人:张三; 购买方地址:…; 电话:…;), read the same way from every kind
// of file. Colons and semicolons may be of either width.
#pragma once

#include <string>
#include <string_view>

namespace fapiao {

// The value after the first `label` and colon that has one: white space after
// the colon skipped, up to a semicolon or white space. Empty when none.
std::string note_value(std::string_view note, std::string_view label);

// "first:a; second:b" written one after the other: both parts, each up to its
// semicolon (the second's may end the note), white space around a part and a
// lone "-" (a blank part) dropped, joined by one space. Empty when the pair
// is not written so.
std::string note_pair(std::string_view note, std::string_view first, std::string_view second);

}  // namespace fapiao
