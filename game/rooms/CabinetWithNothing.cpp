/*
 * Plays the touch sound, then asks the cabinet for the opposite of its present state.
 */
#include "game/rooms/CabinetWithNothing.h"

HH_COMPONENT(CabinetWithNothing) {
    c.base<Item>();
    c.field("thisUnitCabinet", &CabinetWithNothing::thisUnitCabinet, eng::Required);
}

void CabinetWithNothing::TouchMe() {
    PlayTouchingSound();
    if (UnitCabinet* cabinet = thisUnitCabinet.get()) cabinet->Open(!cabinet->isOpenning(), true);
}
