// The functions the table rows carry stand exactly where their rows say: every member row has a
// getter and a setter exactly where it is writable, and exactly the enumeration rows (the rows
// with enumerators) convert text.
#include "markup/type_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using markup::kMemberCount;
using markup::kTypeCount;
using markup::MemberInfos;
using markup::TypeInfos;

std::string Name(const char16_t* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

TEST(RowFunctions, EveryMemberHasAGetterAndASetterExactlyWhereItIsWritable) {
    std::size_t writable = 0;
    for (std::size_t row = 0; row < kMemberCount; ++row) {
        const markup::MemberInfo& member = MemberInfos[row];
        SCOPED_TRACE("member row " + std::to_string(row) + " " + Name(member.shortName));
        EXPECT_NE(member.getter, nullptr);
        EXPECT_EQ(member.setter == nullptr, member.isReadOnly);
        writable += member.isReadOnly ? 0 : 1;
    }
    EXPECT_EQ(writable, 75u);
}

TEST(RowFunctions, ExactlyTheRowsWithEnumeratorsConvertText) {
    std::size_t converters = 0;
    for (std::size_t row = 0; row < kTypeCount; ++row) {
        const markup::TypeInfo& type = TypeInfos[row];
        SCOPED_TRACE("type row " + std::to_string(row) + " " + Name(type.typeName));
        const bool enumerators = type.firstEnumValueIndex < TypeInfos[row + 1].firstEnumValueIndex;
        EXPECT_EQ(type.fromStringConverter != nullptr, enumerators);
        converters += type.fromStringConverter != nullptr ? 1 : 0;
    }
    EXPECT_GT(converters, 0u);
}

} // namespace
