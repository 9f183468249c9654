/*
 * Logs the failure's own text first, then the record type it happened in.
 */
#include "foundation/persistence/SerializationHelpers.h"

#include "engine/io/Log.h"

void SerializationHelpers::LogReadFailure(const Reflect::TypeInfo& type, const std::exception& failure) {
  Log::Error(failure.what());
  Log::Error("Encountered exception deserializing type {0}", XmlRecord::TypeName(type));
}
