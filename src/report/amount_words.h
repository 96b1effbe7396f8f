// Amounts written in capital Chinese numerals, as an invoice prints its
// total in words: 叁佰圆整, 壹仟贰佰叁拾肆圆伍角陆分, 壹佰元零贰角伍分.
#pragma once

#include <optional>
#include <string_view>

namespace fapiao {

// The amount in cents. Accepted: 圆 or 元 for the yuan, 角 and 分, 拾 佰 仟
// 万 亿 as place values, 零 between places, 整 or 正 at the end, white space
// and the mark ⊗ anywhere, and 负 or (负数) in front for a negative amount.
// Anything else, or numerals in an impossible order, gives no value.
std::optional<long long> parse_amount_words(std::string_view words);

}  // namespace fapiao
