/*
 * Checks how Variant converts between its kinds under given format settings, which exception each
 * refused conversion or operation raises, and how its arrays, operators, comparisons and interface
 * references behave. Text and number conversions take a TFormatSettings pointer, built here from a
 * comma-decimal locale and the C locale by the helpers below. Most tests are table-driven: each
 * runs its rows through one entry point (AsDouble, AsInt64, BinaryOp, Compare) and streams the
 * row's text or type name into the failure message so a broken row can be found.
 */
#include "platform/rtl/variant.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/rtl/math_error.h"

namespace tv {
namespace {

// Settings whose decimal separator is a comma; every case below that expects "12,5" or "1,5"
// relies on this.
TFormatSettings Comma() {
    return FormatSettingsForLocale("sv_SE.UTF-8");
}
// The C locale, whose decimal separator is a dot.
TFormatSettings Dot() {
    return FormatSettingsForLocale("C");
}

// Makes a Unicode-text variant (varUString, as a later test checks) from UTF-8, so the tables can
// use plain literals.
Variant Text(std::string_view s) {
    return Variant::FromUtf8(s);
}

// One row: the text, whether the comma settings are used (else the dot ones), whether conversion
// must succeed, and the double expected then.
struct TextToNumberCase {
    const char* text;
    bool commaDecimal;
    bool ok;
    double value;
};

TEST(Variant, TextBecomesANumberWithTheSettingsDecimalSeparatorOnly) {
    // Each text is accepted with one separator only; "1 234,5" shows that a space between digit
    // groups is refused even with comma settings, while the spaces around " 7 " are accepted, and
    // an empty text is refused rather than read as 0.
    const TextToNumberCase cases[] = {
        {"12,5", true, true, 12.5},   {"12,5", false, false, 0}, {"12.5", false, true, 12.5},
        {"12.5", true, false, 0},     {" 7 ", false, true, 7},   {"1 234,5", true, false, 0},
        {"-0,25", true, true, -0.25}, {"abc", false, false, 0},  {"", false, false, 0},
    };
    for (const auto& c : cases) {
        const TFormatSettings fs = c.commaDecimal ? Comma() : Dot();
        // Both text kinds follow the same rules: the Unicode variant from Text and an AnsiString
        // variant made from the same bytes.
        for (const Variant& v : {Text(c.text), Variant(AnsiString(std::string_view(c.text)))}) {
            if (c.ok) {
                // Exact equality holds because 12.5, 7 and -0.25 are all exactly representable as
                // doubles.
                EXPECT_EQ(v.AsDouble(&fs), c.value) << c.text;
            } else {
                EXPECT_THROW(v.AsDouble(&fs), EVariantTypeCastError) << c.text;
            }
        }
    }
}

TEST(Variant, NumbersBecomeTextWithTheSettingsDecimalSeparator) {
    const TFormatSettings comma = Comma(), dot = Dot();
    EXPECT_EQ(Variant(12.5).AsUtf8(&comma), "12,5");
    EXPECT_EQ(Variant(12.5).AsUtf8(&dot), "12.5");
    // A currency holds ten-thousandths: raw 15000 is 1.5, written with the comma settings as
    // "1,5".
    EXPECT_EQ(Variant::FromCurrency(15000).AsUtf8(&comma), "1,5");
    // Currency keeps every digit, also beyond the 15 a Double carries.
    const std::pair<int64_t, const char*> amounts[] = {
        {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
        {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
        {1234567890123456, "123456789012.3456"},
        {-5, "-0.0005"},
        {120000, "12"},
        {0, "0"},
    };
    // The last four digits of the raw value become the fraction and trailing zeros are dropped:
    // 120000 gives "12", -5 gives "-0.0005", and both Int64 extremes are written digit for digit.
    for (const auto& [raw, text] : amounts) EXPECT_EQ(Variant::FromCurrency(raw).AsUtf8(&dot), text);
    EXPECT_EQ(Variant(int64_t{-42}).AsUtf8(&dot), "-42");
    // A Boolean is written as "True" or "False", and an unassigned variant as the empty text.
    EXPECT_EQ(Variant(true).AsUtf8(&dot), "True");
    EXPECT_EQ(Variant().AsUtf8(&dot), "");
    // A date is a day count with the time of day as its fraction: the .5 of 45000.5 is the
    // 12:00:00.
    EXPECT_EQ(Variant::FromDate(45000.5).AsUtf8(&dot), "2023-03-15 12:00:00");
}

struct IntCase {
    Variant value;
    int64_t expected;
};

TEST(Variant, IntegersComeFromEveryKindRoundingRealsHalfToEven) {
    const TFormatSettings comma = Comma();
    // Reals round half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2; texts are read as reals
    // first, so "12,5" gives 12 and "13,5" gives 14. True is -1, unassigned is 0, currency raw
    // 25000 (2.5) rounds to 2, and "$10" is read as hexadecimal, giving 16.
    const IntCase cases[] = {
        {Variant(2.5), 2},
        {Variant(3.5), 4},
        {Variant(-2.5), -2},
        {Variant(true), -1},
        {Variant(false), 0},
        {Variant(), 0},
        {Text("12,5"), 12},
        {Text("13,5"), 14},
        {Text("$10"), 16},
        {Variant::FromCurrency(25000), 2},
        {Variant(uint8_t{200}), 200},
        {Variant(int64_t{1} << 40), int64_t{1} << 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.AsInt64(&comma), c.expected) << Variant::TypeName(c.value.VarType());
    // AsInteger is 32-bit and refuses 2^40 rather than truncating it, while AsInt64 took the same
    // value in the table.
    EXPECT_THROW(Variant(int64_t{1} << 40).AsInteger(), EVariantOverflowError);
    // A 32-bit unsigned value is reinterpreted, not range-checked: 0xFFFFFFFF reads back as -1.
    EXPECT_EQ(Variant(uint32_t{0xFFFFFFFF}).AsInteger(), -1);  // a LongWord keeps its bits
    // A real beyond the Int64 range is an overflow, not a type-cast error.
    EXPECT_THROW(Variant(1e30).AsInt64(), EVariantOverflowError);
}

TEST(Variant, NullConvertsToNothingAndSaysSo) {
    try {
        // The message names the source type in parentheses and the target type after it.
        Variant::Null().AsInteger();
        ADD_FAILURE();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message, "Could not convert variant of type (Null) into type (Integer)");
    }
    // Null is refused as text and as Boolean too, unlike unassigned, which gives "" and 0.
    EXPECT_THROW(Variant::Null().AsUtf8(), EVariantTypeCastError);
    EXPECT_THROW(Variant::Null().AsBoolean(), EVariantTypeCastError);
    try {
        // A text that is no number is a type-cast error naming UnicodeString as its source type.
        Text("x").AsDouble();
        ADD_FAILURE();
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.Message, "Could not convert variant of type (UnicodeString) into type (Double)");
    }
}

TEST(Variant, BooleansComeFromTheirNamesOrNumbers) {
    const TFormatSettings dot = Dot();
    // Boolean names match in any letter case; any other text must be a number, nonzero meaning
    // true, so "2.5" is true and "yes" is refused.
    EXPECT_TRUE(Text("TRUE").AsBoolean(&dot));
    EXPECT_FALSE(Text("false").AsBoolean(&dot));
    EXPECT_TRUE(Text("2.5").AsBoolean(&dot));
    EXPECT_FALSE(Text("0").AsBoolean(&dot));
    EXPECT_THROW(Text("yes").AsBoolean(&dot), EVariantTypeCastError);
    // Any nonzero integer is true, negative ones included.
    EXPECT_TRUE(Variant(int16_t{-3}).AsBoolean());
}

TEST(Variant, DatesComeFromTextAndNumbers) {
    const TFormatSettings dot = Dot();
    // A text date without seconds is accepted and gives the same 45000.5 the conversion above
    // wrote.
    EXPECT_EQ(Text("2023-03-15 12:00").AsDate(&dot), 45000.5);
    // A number is taken as the day count itself.
    EXPECT_EQ(Variant(int32_t{2}).AsDate(), 2.0);
    // A day.month.year text is refused with the C settings.
    EXPECT_THROW(Text("15.03.2023").AsDate(&dot), EVariantTypeCastError);
}

TEST(Variant, ChangeTypeGivesTheCodeAskedForAndChecksRanges) {
    const TFormatSettings dot = Dot();
    // ChangeType gives exactly the requested type code and checks its range: a Byte takes 200, but
    // 300 overflows.
    EXPECT_EQ(Text("200").ChangeType(varByte, &dot).VarType(), varByte);
    EXPECT_THROW(Text("300").ChangeType(varByte, &dot), EVariantOverflowError);
    // Converting to varString gives an AnsiString variant.
    const Variant s = Variant(int32_t{5}).ChangeType(varString);
    EXPECT_EQ(s.VarType(), varString);
    EXPECT_EQ(s.AsAnsi(), std::string_view("5"));
    // 1.5 as currency is raw 15000.
    EXPECT_EQ(Variant(1.5).ChangeType(varCurrency).AsCurrency(), 15000);
    // An integer has no conversion to a dispatch interface.
    EXPECT_THROW(Variant(1).ChangeType(varDispatch), EVariantTypeCastError);
    // A Single holds about 3.4E38 at most; beyond that is an overflow, not an infinity.
    EXPECT_THROW(Variant(1e300).ChangeType(varSingle), EVariantOverflowError);
    EXPECT_THROW(Variant(-1e39).ChangeType(varSingle), EVariantOverflowError);
    // 2^40 is a power of two, so a Single holds it exactly and reading it back gives the same
    // double.
    EXPECT_EQ(Variant(int64_t{1} << 40).ChangeType(varSingle).AsDouble(), 1099511627776.0);
}

TEST(Variant, TextsKeepTheirKindAndConvertBetweenCodePages) {
    const Variant a(AnsiString(std::string_view("\xE5")));  // å in Windows-1252
    // An AnsiString stays varString and converts through its code page to UTF-8 and UTF-16.
    EXPECT_EQ(a.VarType(), varString);
    EXPECT_EQ(a.AsUtf8(), "å");
    EXPECT_EQ(a.AsUnicode(), std::u16string_view(u"å"));
    const Variant w = Text("€");
    EXPECT_EQ(w.VarType(), varUString);
    // Going the other way, a Unicode text is converted to the single byte the Ansi code page uses
    // for that character.
    EXPECT_EQ(w.AsAnsi(), std::string_view("\x80"));
    // FromOleStr keeps the OLE string kind apart from varUString.
    EXPECT_EQ(Variant::FromOleStr(UnicodeString(std::u16string_view(u"x"))).VarType(), varOleStr);
}

TEST(Variant, ArraysHaveBoundsAndRefuseIndexesOutsideThem) {
    // ArrayOf(low, high) makes an array of variants with inclusive bounds, so 1..3 has three
    // elements, each unassigned until set.
    Variant arr = Variant::ArrayOf(1, 3);
    EXPECT_EQ(arr.VarType(), varArray | varVariant);
    EXPECT_EQ(arr.LowBound(), 1);
    EXPECT_EQ(arr.HighBound(), 3);
    // Element returns a reference, so an element can be assigned through it.
    arr.Element(3) = Variant(int32_t{9});
    EXPECT_EQ(arr.Element(3).AsInteger(), 9);
    EXPECT_TRUE(arr.Element(1).IsEmpty());
    try {
        arr.Element(4);
        ADD_FAILURE();
    } catch (const EVariantBadIndexError& e) {
        EXPECT_EQ(e.Message, "Variant or safe array index out of bounds");
    }
    // Both ends are checked: index 0 is below the low bound just as 4 is above the high one.
    EXPECT_THROW(arr.Element(0), EVariantBadIndexError);
    Variant copy = arr;  // arrays are copied, not shared
    copy.Element(3) = Variant(int32_t{1});
    EXPECT_EQ(arr.Element(3).AsInteger(), 9);
    // A high bound one below the low bound makes an array with no elements, where every index is
    // refused; 5..2 is refused when created.
    Variant empty = Variant::ArrayOf(0, -1);
    EXPECT_EQ(empty.HighBound(), -1);
    EXPECT_THROW(empty.Element(0), EVariantBadIndexError);
    EXPECT_THROW(Variant::ArrayOf(5, 2), EVariantArrayCreateError);
    // Asking a non-array for bounds is an invalid operation, and an array converts to no single
    // value.
    EXPECT_THROW(Variant(1).LowBound(), EVariantInvalidOpError);
    EXPECT_THROW(arr.AsInteger(), EVariantTypeCastError);
    // The type name joins the array flag with the element type.
    EXPECT_EQ(Variant::TypeName(arr.VarType()), "Array Variant");
}

TEST(Variant, AVariantTakesTheValueOfOneOfItsOwnElements) {
    for (const bool move : {false, true}) {
        // The value assigned lives inside the array that the assignment replaces, so the
        // assignment has to take the value before the old array goes; checked for the copy and the
        // move forms.
        Variant arr = Variant::ArrayOf(0, 1);
        arr.Element(1) = Variant::FromUtf8("kept");
        if (move)
            arr = std::move(arr.Element(1));
        else
            arr = arr.Element(1);
        EXPECT_EQ(arr.VarType(), varUString);
        EXPECT_EQ(arr.AsUtf8(), "kept");
    }
}

// One operator row: operands, the expected type code of the result, and its text, nullptr when the
// result is Null.
struct OpCase {
    TVarOp op;
    Variant a, b;
    uint16_t type;
    const char* text;  // the result as text with "." as decimal separator
};

TEST(Variant, OperatorsFollowTheTypeRules) {
    const TFormatSettings dot = Dot();
    // Integer results widen on overflow: Integer 0x7FFFFFFF + 1 becomes Int64 2147483648, and
    // Int64 max + 1 becomes a Double. A text and a number make a Double; two texts concatenate;
    // Ansi plus Unicode text is Unicode. Date minus integer stays a date (10 - 3 = day 7), date
    // minus date is a Double; currency times integer stays currency, times a real is a Double.
    const OpCase cases[] = {
        {TVarOp::Add, Variant(int32_t{2}), Variant(int32_t{3}), varInteger, "5"},
        {TVarOp::Add, Variant(int32_t{0x7FFFFFFF}), Variant(int32_t{1}), varInt64, "2147483648"},
        {TVarOp::Add, Variant(int64_t{INT64_MAX}), Variant(int32_t{1}), varDouble, "9.22337203685478E18"},
        {TVarOp::Add, Text("1"), Variant(int32_t{2}), varDouble, "3"},
        {TVarOp::Add, Text("a"), Text("b"), varUString, "ab"},
        {TVarOp::Add, Variant(AnsiString(std::string_view("a"))), Variant(), varString, "a"},
        {TVarOp::Add, Variant(AnsiString(std::string_view("a"))), Text("b"), varUString, "ab"},
        {TVarOp::Subtract, Variant::FromDate(10), Variant(int32_t{3}), varDate, "1900-01-06"},
        {TVarOp::Subtract, Variant::FromDate(10), Variant::FromDate(3), varDouble, "7"},
        {TVarOp::Multiply, Variant::FromCurrency(15000), Variant(int32_t{3}), varCurrency, "4.5"},
        {TVarOp::Multiply, Variant::FromCurrency(15000), Variant(1.5), varDouble, "2.25"},
        // A product between two ten-thousandths rounds half to even.
        {TVarOp::Multiply, Variant::FromCurrency(1), Variant::FromCurrency(5000), varCurrency, "0"},
        {TVarOp::Multiply, Variant::FromCurrency(3), Variant::FromCurrency(5000), varCurrency, "0.0002"},
        {TVarOp::Divide, Variant(int32_t{7}), Variant(int32_t{2}), varDouble, "3.5"},
        {TVarOp::IntDivide, Variant(int32_t{7}), Variant(int32_t{2}), varInteger, "3"},
        {TVarOp::IntDivide, Variant(-7.0), Variant(int32_t{2}), varInt64, "-3"},
        {TVarOp::Modulus, Variant(int32_t{-7}), Variant(int32_t{2}), varInteger, "-1"},
        {TVarOp::Shl, Variant(int32_t{1}), Variant(int32_t{33}), varInteger, "2"},
        {TVarOp::Shl, Variant(int64_t{1}), Variant(int32_t{33}), varInt64, "8589934592"},
        {TVarOp::And, Variant(true), Variant(false), varBoolean, "False"},
        {TVarOp::Or, Variant(true), Variant(int32_t{2}), varInteger, "-1"},
        {TVarOp::Xor, Variant(int32_t{6}), Variant(int32_t{3}), varInteger, "5"},
        {TVarOp::Add, Variant::Null(), Variant(int32_t{1}), varNull, nullptr},
        {TVarOp::Multiply, Variant(int32_t{1}), Variant::Null(), varNull, nullptr},
        {TVarOp::Add, Variant(), Variant(), varEmpty, ""},
    };
    // Other rows: Shl by 33 on an Integer gives 2, the count taken modulo 32 (33 mod 32 = 1),
    // while on Int64 it shifts fully; -7 mod 2 is -1, keeping the dividend's sign; IntDivide
    // truncates toward zero and a real operand makes its result Int64; True acts as -1, so True Or
    // 2 is -1.
    for (const auto& c : cases) {
        // Currency products round half to even at the fourth decimal: 0.0001 × 0.5 = 0.00005 gives
        // 0, and 0.0003 × 0.5 = 0.00015 gives 0.0002. Null with anything gives Null; Empty plus
        // Empty gives Empty.
        const Variant r = Variant::BinaryOp(c.op, c.a, c.b, &dot);
        EXPECT_EQ(r.VarType(), c.type) << static_cast<int>(c.op) << " " << (c.text ? c.text : "null");
        // A Null result has no text, so only its type is checked.
        if (c.text) {
            EXPECT_EQ(r.AsUtf8(&dot), c.text) << static_cast<int>(c.op);
        }
    }
}

TEST(Variant, DivisionFaultsRaiseTheMathErrors) {
    // Integer division by zero, also by an unassigned operand taken as 0, raises EDivByZero; real
    // division raises the floating-point errors instead.
    EXPECT_THROW(Variant::BinaryOp(TVarOp::IntDivide, Variant(int32_t{1}), Variant(int32_t{0})), EDivByZero);
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Modulus, Variant(int32_t{1}), Variant()), EDivByZero);
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Divide, Variant(int32_t{1}), Variant(int32_t{0})), EZeroDivide);
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Divide, Variant(0.0), Variant(0.0)), EInvalidOp);
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Multiply, Variant(1e300), Variant(1e300)), EOverflow);
    // A currency product beyond the Int64 range is a variant overflow, not a math error: half the
    // maximum times 3 exceeds it.
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Multiply, Variant::FromCurrency(INT64_MAX / 2),
                                   Variant::FromCurrency(30000)),
                 EVariantOverflowError);
    // INT64_MIN divided by -1 has no Int64 result.
    EXPECT_THROW(Variant::BinaryOp(TVarOp::IntDivide, Variant(INT64_MIN), Variant(int32_t{-1})),
                 EIntOverflow);
    // Arrays take part in no operator, and a text that is no number refuses conversion.
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Add, Variant::ArrayOf(0, 1), Variant(1)), EVariantInvalidOpError);
    EXPECT_THROW(Variant::BinaryOp(TVarOp::Add, Text("x"), Variant(int32_t{1})), EVariantTypeCastError);
}

TEST(Variant, NegateAndNotKeepOrWidenTheType) {
    // Negating INT32_MIN has no Integer result, so the type widens to Int64.
    EXPECT_EQ(Variant(int32_t{INT32_MIN}).Negate().VarType(), varInt64);
    EXPECT_EQ(Variant(int32_t{5}).Negate().AsInteger(), -5);
    EXPECT_EQ(Variant(2.5).Negate().AsDouble(), -2.5);
    EXPECT_TRUE(Variant::Null().Negate().IsNull());
    EXPECT_EQ(Variant(true).Not().AsBoolean(), false);
    // Not of a Byte stays within 8 bits, 5 giving 250; of an Integer it is the bitwise complement,
    // 0 giving -1.
    EXPECT_EQ(Variant(uint8_t{5}).Not().AsInteger(), 250);
    EXPECT_EQ(Variant(int32_t{0}).Not().AsInteger(), -1);
    // A text naming a Boolean makes Not give a Boolean.
    EXPECT_EQ(Text("True").Not().VarType(), varBoolean);
    EXPECT_TRUE(Variant::Null().Not().IsNull());
}

struct CompareCase {
    Variant a, b;
    TVarCompare expected;
};

TEST(Variant, ComparisonPutsNullFirstAndComparesTextAgainstNumbersAsNumbers) {
    const TFormatSettings dot = Dot();
    // Null is less than everything, the empty text included; a text against a number compares as a
    // number, so "10" > 9, but two texts compare by character codes, so "10" < "9" and "B" < "a".
    // Unassigned equals both 0 and "". A 32-bit unsigned 0xFFFFFFFF compares by value, greater
    // than -1, unlike its AsInteger above.
    const CompareCase cases[] = {
        {Variant::Null(), Variant::Null(), TVarCompare::Equal},
        {Variant::Null(), Variant(int32_t{-5}), TVarCompare::Less},
        {Text(""), Variant::Null(), TVarCompare::Greater},
        {Text("10"), Variant(int32_t{9}), TVarCompare::Greater},
        {Text("10"), Text("9"), TVarCompare::Less},  // two texts compare as text
        {Text("B"), Text("a"), TVarCompare::Less},   // by character codes
        {Variant(), Variant(int32_t{0}), TVarCompare::Equal},
        {Variant(), Text(""), TVarCompare::Equal},
        {Variant(1.5), Variant::FromCurrency(15000), TVarCompare::Equal},
        {Variant(uint32_t{0xFFFFFFFF}), Variant(int32_t{-1}), TVarCompare::Greater},
        {Variant(false), Variant(true), TVarCompare::Less},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Variant::Compare(c.a, c.b, &dot), c.expected)
            << Variant::TypeName(c.a.VarType()) << " " << Variant::TypeName(c.b.VarType());
}

// Counts the references it holds.
class TCountedIntf : public TInterfacedObject {};

TEST(Variant, InterfaceReferencesAreCountedAndReleased) {
    // The test holds one reference of its own so the object outlives the variants; FromInterface
    // with false adds one (2) and copying into w adds another (3).
    auto* obj = new TCountedIntf;
    obj->AddRef();
    {
        Variant v = Variant::FromInterface(obj, false);
        Variant w = v;
        EXPECT_EQ(obj->RefCount(), 3);
        EXPECT_EQ(w.AsInterface(), obj);
        // A variant holding an interface is not clear and converts to no integer.
        EXPECT_FALSE(v.IsClear());
        EXPECT_THROW(v.AsInteger(), EVariantTypeCastError);
    }
    // Leaving the scope releases both variants' references, leaving the test's one.
    EXPECT_EQ(obj->RefCount(), 1);
    obj->Release();
    // A null interface gives a clear variant, as an unassigned one is.
    EXPECT_TRUE(Variant::FromInterface(nullptr, true).IsClear());
    EXPECT_TRUE(Variant().IsClear());
}

}  // namespace
}  // namespace tv
