/*
 * Registers the call counter's hits field and four operations by name; its other fields are not
 * registered.
 */
#include "platform/support/frontend_support.h"

RD_COMPONENT_ID(fe::CallCounter, "TestCallCounter", TestCallCounter) {
  d.field("hits", &fe::CallCounter::hits)
      .op("hit", &fe::CallCounter::hit)
      .op("press", &fe::CallCounter::press)
      .op("release", &fe::CallCounter::release)
      .op("setValue", &fe::CallCounter::setValue);
}
