#include "record/talvorin.h"

talvorin::talvorin()
    : npatt(0),
      in_count(0),
      colorplot(0),
      in_ang{},
      in_dB{},
      in_ratio{},
      y2{},
      Ep{},
      Hp{},
      vfeed{},
      refl_dia(0.0),
      feed_dia(0.0),
      f_over_D{},
      efficiency{},
      illum_eff{},
      spill_eff{},
      blockage_eff{} {}
