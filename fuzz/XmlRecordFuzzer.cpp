// The XML text of saved records, as a damaged or edited save may hold it.
// Reading must never crash; whatever reads as a record writes back to a text
// that reads as the same record (the second writing equals the first).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/data/XmlRecord.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "foundation/binding/Observables.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/CityDetails.h"
#include "world/records/BuildingInstance.h"
#include "world/records/CityGenerationData.h"
#include "world/records/WorldData.h"

namespace {

// Every kind of value a record may hold.
struct FuzzRecord {
  // The integer members differ in width and sign, so a number may fit one and not another: 300
  // fits shortValue but not byte, which ends at 255.
  bool flag = false;
  uint8_t byte = 0;
  int16_t shortValue = 0;
  int64_t longValue = 0;
  uint64_t ulongValue = 0;
  double real = 0;
  std::string text;
  DamageType damage = DamageType::None;
  DisasterType disaster = DisasterType::None;
  std::vector<uint8_t> bytes;
  std::vector<std::vector<int>> grid;
  std::vector<City::BuildingInstance> buildings;
  std::vector<std::string> words;
  Vector3 position;
  DateTime when;
  Int strikes{0};
  ObservableString title{""};

  // XmlRecord is handed only the TypeInfo and a pointer to the object, so a new member takes part
  // in the round trip only once it is listed here.
  static void DescribeType(Reflect::TypeBuilder<FuzzRecord>& t) {
    t.Field("flag", &FuzzRecord::flag);
    t.Field("byte", &FuzzRecord::byte);
    t.Field("shortValue", &FuzzRecord::shortValue);
    t.Field("longValue", &FuzzRecord::longValue);
    t.Field("ulongValue", &FuzzRecord::ulongValue);
    t.Field("real", &FuzzRecord::real);
    t.Field("text", &FuzzRecord::text);
    t.Field("damage", &FuzzRecord::damage);
    t.Field("disaster", &FuzzRecord::disaster);
    t.Field("bytes", &FuzzRecord::bytes);
    t.Field("grid", &FuzzRecord::grid);
    t.Field("buildings", &FuzzRecord::buildings);
    t.Field("words", &FuzzRecord::words);
    t.Field("position", &FuzzRecord::position);
    t.Field("when", &FuzzRecord::when);
    t.Field("strikes", &FuzzRecord::strikes);
    t.Field("title", &FuzzRecord::title);
  }
};

// Compares the two written texts instead of the two objects, so T needs no equality operator and a
// NaN, which never equals itself, is judged by its text.
template <class T>
void RoundTrip(std::string_view text) {
  const Reflect::TypeInfo& type = Reflect::TypeOf<T>();
  T first{};
  try {
    // Returning false and throwing XmlRecordError both count as a refusal, which is a valid
    // outcome; an exception of another type escapes and ends the run.
    if (!XmlRecord::Read(type, &first, text)) return;
  } catch (const XmlRecordError&) {
    return;
  }
  std::string written = XmlRecord::Write(type, &first);
  // Starts from defaults again, so second holds only what came through the written text. This read
  // stands outside the try block: a throw here fails the run just as the aborts do.
  T second{};
  if (!XmlRecord::Read(type, &second, written)) std::abort();
  if (XmlRecord::Write(type, &second) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<SessionDetails>(text);
  RoundTrip<City::WorldData>(text);
  // Here the root of the text is a list instead of a single record.
  RoundTrip<std::vector<City::BuildingInstance>>(text);
  RoundTrip<std::vector<City::SimpleBuildingInstance>>(text);
  RoundTrip<CityGenerationData>(text);
  RoundTrip<CityDetails>(text);
  RoundTrip<DateTime>(text);
  RoundTrip<Vector2>(text);
  RoundTrip<FuzzRecord>(text);
  return 0;
}
