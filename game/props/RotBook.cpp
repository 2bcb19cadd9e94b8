/*
 * Flips the cabinet between open and shut at each touch, with no lock.
 */
#include "game/props/RotBook.h"

HH_COMPONENT(RotBook) {
    c.base<Item>();
    c.field("thisUnitCabinet", &RotBook::thisUnitCabinet, eng::Required);
}

void RotBook::TouchMe() {
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
}
