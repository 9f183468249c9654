/*
 * Checks how values are written as XML text and read back, driven by the fields that their types
 * describe. The types at the top are the subjects, and small templates wrap the writer and reader
 * so that a test can name just a value. `Framed` supplies the declaration, root element and
 * namespaces that the writer puts around the content. The tests go from the exact text, through
 * round trips, to what the reader tolerates and what it refuses. Refusal means an
 * `XmlRecordError`, while a root marked nil makes `Read` return false.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/data/XmlRecord.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"

namespace XmlTest {

// Powers of two, so that values combine: `Ground | Fire` is 5. There is no name for 8, which one
// test uses to get a value that names cannot express.
REFLECT_FLAGS(Damage, int, None = 0, Ground = 1, Water = 2, Fire = 4)
REFLECT_ENUM(Mood, int, Calm = 0, Angry = 1)

struct Point {
  // The defaults are not zero, so a test can tell a field that kept its default from one that was
  // cleared; the name also holds a character that XML has to escape.
  int x = 1;
  float y = 0.5f;
  std::string name = "a&b";
  bool operator==(const Point&) const = default;
  static void DescribeType(Reflect::TypeBuilder<Point>& t) {
    t.Field("x", &Point::x);
    t.Field("y", &Point::y);
    t.Field("name", &Point::name);
  }
};

struct Base {
  int id = 0;
  bool operator==(const Base&) const = default;
  static void DescribeType(Reflect::TypeBuilder<Base>& t) { t.Field("id", &Base::id); }
};

// Holds its value in a private field, like the observables.
class Counted {
 public:
  Counted() = default;
  explicit Counted(int v) : value_(v) {}
  int Get() const { return value_; }
  bool operator==(const Counted&) const = default;
  static void DescribeType(Reflect::TypeBuilder<Counted>& t) {
    // Makes the value stand for the whole object: a `Counted` of 9 is written as
    // `<counted>9</counted>`, with no element for the field inside.
    t.Wrapper();
    // Private, yet still written because of the wrapper; a private field of an ordinary type, such
    // as `secret` in `Everything`, is left out.
    t.Field("value", &Counted::value_, Reflect::Access::Private);
  }

 private:
  int value_ = 0;
};

// Holds one field for each kind of value under test. A new field needs a value in `Filled()` as
// well as a line in `DescribeType`: left at its default, it would compare equal after a round trip
// without having been written.
struct Everything : Base {
  bool flag = false;
  int8_t tiny = 0;
  uint8_t byte = 0;
  int16_t shortValue = 0;
  uint16_t ushortValue = 0;
  int32_t number = 0;
  uint32_t unsignedNumber = 0;
  int64_t longValue = 0;
  uint64_t ulongValue = 0;
  float single = 0;
  double real = 0;
  std::string text;
  Mood mood = Mood::Calm;
  Damage damage = Damage::None;
  std::vector<uint8_t> bytes;
  std::vector<int> numbers;
  std::vector<std::vector<float>> grid;
  std::vector<Point> points;
  std::vector<std::string> words;
  Vector3 position;
  DateTime when;
  Counted counted;
  int hidden = 0;
  int secret = 0;
  int doubled = 0;  // written through the property "half"

  // Halving drops the remainder, so just even numbers survive a round trip: 14 is written as 7 and
  // read back as 14, but 15 would come back as 14 too.
  int Half() const { return doubled / 2; }
  void SetHalf(const int& v) { doubled = v * 2; }
  // Compares the base and also `hidden` and `secret`, which are not written, so a round trip has
  // to allow for those two.
  bool operator==(const Everything&) const = default;

  static void DescribeType(Reflect::TypeBuilder<Everything>& t) {
    // Stated first, which puts the base's id ahead of the fields declared here.
    t.Base<Base>();
    t.Field("flag", &Everything::flag);
    t.Field("tiny", &Everything::tiny);
    t.Field("byte", &Everything::byte);
    t.Field("shortValue", &Everything::shortValue);
    t.Field("ushortValue", &Everything::ushortValue);
    t.Field("number", &Everything::number);
    t.Field("unsignedNumber", &Everything::unsignedNumber);
    t.Field("longValue", &Everything::longValue);
    t.Field("ulongValue", &Everything::ulongValue);
    t.Field("single", &Everything::single);
    t.Field("real", &Everything::real);
    t.Field("text", &Everything::text);
    t.Field("mood", &Everything::mood);
    t.Field("damage", &Everything::damage);
    t.Field("bytes", &Everything::bytes);
    t.Field("numbers", &Everything::numbers);
    t.Field("grid", &Everything::grid);
    t.Field("points", &Everything::points);
    t.Field("words", &Everything::words);
    t.Field("position", &Everything::position);
    t.Field("when", &Everything::when);
    t.Field("counted", &Everything::counted);
    // Two ways to stay out of the text: this field is described but switched off, the next one is
    // marked private.
    t.Field("hidden", &Everything::hidden).serialized = false;
    t.Field("secret", &Everything::secret, Reflect::Access::Private);
    t.Property("half", &Everything::Half, &Everything::SetHalf);
  }
};

// An optional part: `note` is written only when it has text.
struct Optional {
  int id = 0;
  std::string note;
  static void DescribeType(Reflect::TypeBuilder<Optional>& t) {
    t.Field("id", &Optional::id);
    // The test receives the whole object, not the field, as an untyped pointer, so the cast has to
    // name the type that this description belongs to.
    t.Field("note", &Optional::note).present = [](const void* o) {
      return !static_cast<const Optional*>(o)->note.empty();
    };
  }
};

}  // namespace XmlTest

namespace {

using namespace XmlTest;

// The opening of a record with `{0}` in place of the root's name. It has to match the writer's
// output character for character, because the tests compare whole texts.
constexpr const char* kFrame =
    "<?xml version=\"1.0\" encoding=\"utf-16\"?><{0} xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";

std::string Framed(const std::string& root, const std::string& content) {
  std::string head = kFrame;
  head.replace(head.find("{0}"), 3, root);
  // An element without content closes itself: the final ">" is taken off and "/>" put in its
  // place.
  return content.empty() ? head.substr(0, head.size() - 1) + "/>" : head + content + "</" + root + ">";
}

template <class T>
std::string Write(const T& value) {
  // The value is passed as an untyped address, so the type description has to be that of the same
  // `T`.
  return XmlRecord::Write(Reflect::TypeOf<T>(), &value);
}

template <class T>
T Read(const std::string& text) {
  // Starts from the type's defaults, so a field that the text does not mention keeps its default
  // and is not left undefined.
  T value{};
  EXPECT_TRUE(XmlRecord::Read(Reflect::TypeOf<T>(), &value, text)) << text;
  return value;
}

template <class T>
T RoundTrip(const T& value) {
  return Read<T>(Write(value));
}

// Fills the written fields with values that are easy to lose: the ends of the integer ranges,
// fractions without an exact binary form, and text that XML would change if it were written as it
// is.
Everything Filled() {
  Everything e;
  e.id = 42;
  e.flag = true;
  e.tiny = -128;
  e.byte = 255;
  e.shortValue = -32768;
  e.ushortValue = 65535;
  e.number = std::numeric_limits<int32_t>::min();
  e.unsignedNumber = std::numeric_limits<uint32_t>::max();
  e.longValue = std::numeric_limits<int64_t>::min();
  e.ulongValue = std::numeric_limits<uint64_t>::max();
  e.single = 1.0f / 3.0f;
  e.real = 0.1;
  // XML readers turn a raw carriage return and line feed into a single line feed, and "<", "&" and
  // "]]>" have meaning in markup, so these survive just when the writer escapes them. The blanks
  // at both ends show that nothing is trimmed.
  e.text = " two  spaces\r\nand\ttabs <&> \"' ]]> \x01 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";
  e.mood = Mood::Angry;
  e.damage = Damage::Ground | Damage::Fire;
  // Chosen so that the base64 text, "AAEC+v8=", has both a plus and padding.
  e.bytes = {0, 1, 2, 250, 255};
  e.numbers = {-1, 0, 7};
  // The empty row in the middle has to come back as an empty row. The sign of -0 is not proved
  // here, since -0 equals 0; the bit comparison in the float test does that.
  e.grid = {{0.25f, -0.0f}, {}, {1e-5f}};
  e.points = {Point{}, Point{3, -2.5f, ""}};
  e.words = {"", "  ", "x"};
  e.position = Vector3(1, 2.5f, -3);
  // A few ticks past the whole second, so the fraction has to be written and read as well.
  e.when = DateTime(2024, 5, 1, 13, 45, 30, DateTimeKind::Utc).AddTicks(7);
  e.counted = Counted(9);
  // Even, because it travels as its half.
  e.doubled = 14;
  return e;
}

}  // namespace

TEST(XmlRecord, TheTextIsFramedAndNamedAfterTheType) {
  EXPECT_EQ(Write(Point{}), Framed("Point", "<x>1</x><y>0.5</y><name>a&amp;b</name>"));
  // A list is named after its element with a capital, while the items keep the element's own name:
  // "ArrayOfInt" holds "int" elements. Nesting repeats the rule.
  EXPECT_EQ(Write(std::vector<Point>{Point{}}),
            Framed("ArrayOfPoint", "<Point><x>1</x><y>0.5</y><name>a&amp;b</name></Point>"));
  EXPECT_EQ(Write(std::vector<int>{1, 2}), Framed("ArrayOfInt", "<int>1</int><int>2</int>"));
  EXPECT_EQ(Write(std::vector<std::vector<int>>{{3}}),
            Framed("ArrayOfArrayOfInt", "<ArrayOfInt><int>3</int></ArrayOfInt>"));
  // Bytes are the exception among lists: they become one base64 text and not an element for each
  // byte.
  EXPECT_EQ(Write(std::vector<uint8_t>{1, 2, 3, 4}), Framed("base64Binary", "AQIDBA=="));
  EXPECT_EQ(Write(5), Framed("int", "5"));
  EXPECT_EQ(Write(std::string()), Framed("string", ""));
  EXPECT_EQ(Write(DateTime()), Framed("dateTime", "0001-01-01T00:00:00.0000000"));
  EXPECT_EQ(Write(std::vector<DateTime>{DateTime()}),
            Framed("ArrayOfDateTime", "<dateTime>0001-01-01T00:00:00.0000000</dateTime>"));
  // Type names are a separate form from element names: with the namespace, a dot, and brackets for
  // a list.
  EXPECT_EQ(XmlRecord::TypeName(Reflect::TypeOf<Point>()), "XmlTest.Point");
  EXPECT_EQ(XmlRecord::TypeName(Reflect::TypeOf<std::vector<Point>>()), "XmlTest.Point[]");
}

TEST(XmlRecord, AnOptionalPartIsLeftOutWhereAbsentAndReadWherePresent) {
  EXPECT_EQ(Write(Optional{3, ""}), Framed("Optional", "<id>3</id>"));
  EXPECT_EQ(Write(Optional{3, "hi"}), Framed("Optional", "<id>3</id><note>hi</note>"));
  EXPECT_EQ(Read<Optional>(Framed("Optional", "<id>3</id><note>hi</note>")).note, "hi");
  EXPECT_EQ(Read<Optional>(Framed("Optional", "<id>4</id>")).id, 4);
}

TEST(XmlRecord, MembersAreWrittenInOrderBasesFirstWithoutUnserialisedOrPrivateOnes) {
  std::string text = Write(Filled());
  std::vector<std::string> order;
  // Collects element names where one tag directly follows another, the root being the first, after
  // the declaration. At a closing tag the search stops at the slash straight away, which gives an
  // empty name that is skipped.
  for (size_t at = text.find("><"); at != std::string::npos; at = text.find("><", at + 1)) {
    size_t end = text.find_first_of(" />", at + 2);
    std::string name = text.substr(at + 2, end - at - 2);
    if (!name.empty() && name[0] != '/') order.push_back(name);
  }
  // The index of the first element with that name, or -1 if there is none.
  auto position = [&](const std::string& name) {
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == name) return static_cast<int>(i);
    return -1;
  };
  EXPECT_EQ(position("id"), 1);  // after the root element
  EXPECT_LT(position("id"), position("flag"));
  EXPECT_LT(position("counted"), position("half"));
  EXPECT_EQ(position("hidden"), -1);
  EXPECT_EQ(position("secret"), -1);
  EXPECT_NE(text.find("<counted>9</counted>"), std::string::npos);
  // `doubled` is 14, and the property writes its half.
  EXPECT_NE(text.find("<half>7</half>"), std::string::npos);
  EXPECT_NE(text.find("<mood>Angry</mood><damage>Ground Fire</damage><bytes>AAEC+v8=</bytes>"), std::string::npos);
  EXPECT_NE(text.find("<position><x>1</x><y>2.5</y><z>-3</z></position>"), std::string::npos);
}

TEST(XmlRecord, EveryValueReadsBackEqual) {
  Everything e = Filled();
  e.hidden = 5;
  e.secret = 6;
  Everything back = RoundTrip(e);
  // Neither field is written, so `back` holds 0 in both; copying them over leaves the comparison
  // to the fields that did travel.
  back.hidden = e.hidden;
  back.secret = e.secret;
  EXPECT_EQ(back, e);
  // Asked separately, so that the test does not rest on whether comparing dates looks at the kind.
  EXPECT_EQ(back.when.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(RoundTrip(Everything{}), Everything{});
  std::vector<Point> points = {Point{}, Point{-4, 2, "p"}};
  EXPECT_EQ(RoundTrip(points), points);
  EXPECT_EQ(RoundTrip(std::vector<Point>{}), std::vector<Point>{});
  // Text of nothing but blanks has to survive, and below it a carriage return without a line feed.
  EXPECT_EQ(RoundTrip(std::string("  ")), "  ");
  EXPECT_EQ(RoundTrip(std::string("a\rb\r\n")), "a\rb\r\n");
}

TEST(XmlRecord, FloatsKeepEveryBitInTheirShortestText) {
  // Includes the float just above 1, the smallest normal and the smallest denormal one, where a
  // digit too few in the text would give a neighbouring value.
  const float floats[] = {0.1f,
                          1.0f / 3.0f,
                          -0.0f,
                          1e-5f,
                          123456789.0f,
                          std::nextafter(1.0f, 2.0f),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // Compares bits because `==` takes -0 and 0 for equal.
  for (float f : floats) EXPECT_EQ(std::bit_cast<uint32_t>(RoundTrip(f)), std::bit_cast<uint32_t>(f)) << f;
  // NaN is unequal to itself, so the test asks just whether a NaN came back, not whether its bits
  // did.
  EXPECT_TRUE(std::isnan(RoundTrip(std::numeric_limits<float>::quiet_NaN())));
  const double doubles[] = {0.1, 1.0 / 3.0, -0.0, 5e-324, std::numeric_limits<double>::max()};
  for (double d : doubles) EXPECT_EQ(std::bit_cast<uint64_t>(RoundTrip(d)), std::bit_cast<uint64_t>(d)) << d;
  // The shortest text that reads back to the same float, not the longer decimal value that the
  // float really holds.
  EXPECT_EQ(Write(0.1f), Framed("float", "0.1"));
  EXPECT_EQ(Write(1e-6f), Framed("float", "1E-06"));
  EXPECT_EQ(Write(-0.0f), Framed("float", "-0"));
  EXPECT_EQ(Write(std::numeric_limits<float>::infinity()), Framed("float", "INF"));
  EXPECT_EQ(Write(std::numeric_limits<float>::quiet_NaN()), Framed("float", "NaN"));
}

TEST(XmlRecord, EnumerationsByNameAndOtherwiseByNumber) {
  EXPECT_EQ(Write(Damage::Water | Damage::Fire), Framed("Damage", "Water Fire"));
  EXPECT_EQ(Write(Damage::None), Framed("Damage", "None"));
  // 9 is 8 and 1. Since 8 has no name, the whole value is written as a number and not partly by
  // name.
  EXPECT_EQ(Write(static_cast<Damage>(9)), Framed("Damage", "9"));
  EXPECT_EQ(Write(static_cast<Mood>(7)), Framed("Mood", "7"));
  for (int v : {0, 1, 3, 6, 7, 9, -1}) EXPECT_EQ(static_cast<int>(RoundTrip(static_cast<Damage>(v))), v);
  EXPECT_EQ(RoundTrip(static_cast<Mood>(7)), static_cast<Mood>(7));
  // Flag names may come in any order, with white space of any kind between and around them.
  EXPECT_EQ(Read<Damage>(Framed("Damage", " Fire\n Ground ")), Damage::Fire | Damage::Ground);
}

TEST(XmlRecord, ReadingIsLenientAboutWhatItDoesNotKnow) {
  // The unknown element is skipped with all it contains, the order of the members is free, and the
  // blanks around 7 do not matter. y is not mentioned and keeps 0.5.
  Point p = Read<Point>("<Point><name>n</name><unknown><deep/></unknown><x> 7 </x><!-- note --></Point>");
  EXPECT_EQ(p, (Point{7, 0.5f, "n"}));
  EXPECT_EQ(Read<Point>("<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<Point>\r\n  <x>2</x>\r\n</Point>\r\n"),
            (Point{2, 0.5f, "a&b"}));
  // The property's setter doubles 4 to 8, and "1" is accepted for true.
  EXPECT_EQ(Read<Everything>("<Everything><half>4</half><flag>1</flag><secret>9</secret></Everything>").doubled, 8);
  // A private field cannot be set from the text either; its element is passed over like an unknown
  // one.
  EXPECT_EQ(Read<Everything>("<Everything><secret>9</secret></Everything>").secret, 0);
  // An item with another element name is skipped, not converted, even though its content would
  // fit.
  EXPECT_EQ(Read<std::vector<int>>("<ArrayOfInt><int>1</int><long>5</long><int>2</int></ArrayOfInt>"),
            (std::vector<int>{1, 2}));
  // Plain text, a CDATA part and a character reference, 41 being hex for "A", join into one value.
  EXPECT_EQ(Read<std::string>("<string>a<![CDATA[<b>]]>&#x41;</string>"), "a<b>A");

  // A nil root is no error, but it gives no value: the call returns false and leaves the object as
  // it was.
  Point untouched{9, 9, "keep"};
  EXPECT_FALSE(XmlRecord::Read(Reflect::TypeOf<Point>(), &untouched,
                               "<Point xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" />"));
  EXPECT_EQ(untouched, (Point{9, 9, "keep"}));
}

TEST(XmlRecord, TextThatIsNoRecordOfTheTypeFails) {
  // After the broken documents and the wrong root come values that do not fit: 2147483648 is one
  // more than a 32-bit int holds, 1e99 is too large for a float, and a number must have a dot, not
  // a comma, and no element inside.
  const char* cases[] = {
      "",
      "text",
      "<Point>",
      "<Point></Pointe>",
      "<Other><x>1</x></Other>",
      "<Point/><Point/>",
      "<Point><x>abc</x></Point>",
      "<Point><x></x></Point>",
      "<Point><x>2147483648</x></Point>",
      "<Point><x>1.5</x></Point>",
      "<Point><x><b>1</b></x></Point>",
      "<Point><y>1,5</y></Point>",
      "<Point><y>1e99</y></Point>",
  };
  for (const char* text : cases) {
    // A new object for each text, since nothing here says what a failed read leaves behind in it.
    Point p;
    EXPECT_THROW(XmlRecord::Read(Reflect::TypeOf<Point>(), &p, text), XmlRecordError) << text;
  }
  // `Mood` is no flags type, so two names at once are refused, and an empty flags element does not
  // stand for `None`. The base64 cases have padding that is too short, in the middle, or followed
  // by more data. 256 and -129 lie one outside their types.
  const char* everything[] = {
      "<Everything><flag>yes</flag></Everything>",
      "<Everything><mood>Furious</mood></Everything>",
      "<Everything><mood>Calm Angry</mood></Everything>",
      "<Everything><damage></damage></Everything>",
      "<Everything><bytes>AQ=</bytes></Everything>",
      "<Everything><bytes>A=QI</bytes></Everything>",
      "<Everything><bytes>AQ==AQ==</bytes></Everything>",
      "<Everything><byte>256</byte></Everything>",
      "<Everything><tiny>-129</tiny></Everything>",
      "<Everything><when>yesterday</when></Everything>",
      "<Everything><points><Point xsi:nil=\"true\"/></points></Everything>",
  };
  for (const char* text : everything) {
    Everything e;
    EXPECT_THROW(XmlRecord::Read(Reflect::TypeOf<Everything>(), &e, text), XmlRecordError) << text;
  }
}

TEST(XmlRecord, TextXmlCannotHoldIsRefused) {
  // A zero byte is refused, while the `\x01` in `Filled()` is accepted and comes back.
  EXPECT_THROW(Write(std::string("a\0b", 3)), XmlRecordError);
  // C3 opens a two-byte character and nothing follows it.
  EXPECT_THROW(Write(std::string("\xC3")), XmlRecordError);
  Point p;
  // FF does not occur in UTF-8 at all. The check has to reach text inside a field as well as a
  // bare string.
  p.name = "\xFF";
  EXPECT_THROW(Write(p), XmlRecordError);
}
