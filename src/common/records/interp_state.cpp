// Program-start and NAME values of the statement-level state record.
#include "common/records/interp_state.h"

namespace k7 {

InterpState::InterpState() {
  // Program start is a NAME, except for the tick intervals and the 3-D length
  // of Z, which start otherwise (NAME leaves the lengths alone).
  reset_for_name();
  for (AxisState* a : {&X, &Y, &Z}) {
    a->LABINT = 10.0f;
    a->MININT = 5.0f;
  }
  Z.LENGTH = 2.94f;
}

void InterpState::reset_for_name() {
  STYLE = 2;
  GRID3D = false;
  IGRID3 = 0;
  IHIDE = 0;
  VANG1 = 30.0f;
  VANG2 = 30.0f;
  VDIST = 10.0f;
  IROTS = 0;
  ICOORD = 1;
  POINT = 'L';
  SYMTXT = "o";
  SYMSIZ = 1.0f;
  SYMI1 = 1;
  LTYPE = 7;
  PATLEN = 0.4851f;
  PENCOL = 15;
  FILL = 'N';
  HATDST = 0.1f;
  HATANG = 45.0f;
  XLEN = 6.5f;
  YLEN = 4.5f;
  ORIGX = 2.0f;
  ORIGY = 1.5f;
  FRAMEP = false;
  XGRIDP = YGRIDP = PGRIDP = false;
  const float angles[3] = {0.0f, 90.0f, -45.0f};
  const int32_t sides[3] = {0, 3, 4};
  AxisState* axes[3] = {&X, &Y, &Z};
  for (int i = 0; i < 3; ++i) {
    AxisState& a = *axes[i];
    a.TYPE = "LIN";
    a.TITLE.clear();
    a.MIN = 0.0f;
    a.SCALE = 1.0f;
    a.ORGX = a.ORGY = 0.0f;
    a.ANGLE = angles[i];
    a.SIDE = sides[i];
    a.LOGTIC = 10.0f;
    a.LOGLAB = 1.0f;
    a.RADDIV = 4.0f;
    a.RADLAB = 2.0f;
    a.FIRST = 0.0f;
    a.DATEU = 0;
    a.DATE0 = 0.0;
    a.LABINT = 1.0f;
    a.MININT = 0.5f;
    a.AUTOTK = true;
    a.AUTO = false;
    a.POSTP = false;
    a.DRAWN = false;
    a.WBOX = WindowBox{};
  }
  X.SIDEW[0] = "BOTTOM";
  X.SIDEW[1] = "FRONT";
  X.SIDEW[2] = "";
  Y.SIDEW[0] = "BOTTOM";
  Y.SIDEW[1] = "";
  Y.SIDEW[2] = "LEFT";
  Z.SIDEW[0] = "";
  Z.SIDEW[1] = "FRONT";
  Z.SIDEW[2] = "LEFT";
}

} // namespace k7
