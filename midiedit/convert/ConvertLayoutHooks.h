#pragma once

// The converter's hooks as the layout calls them: each hands the call to the
// Convert bound to the score being laid out.

#include "layout/LayoutRoomServices.h"

class ConvertLayoutHooks final : public LayoutConverter {
public:
    void convertAttribute(ScoreConverter& converter, Symbol& symbol, ScPart& part, const Symbol*& consumed) override;
    void setNoteNotation(ScoreConverter& converter, Symbol& symbol, GlSymbol& placed, int value) override;
    void setRestNotation(ScoreConverter& converter, Symbol& symbol, GlSymbol& placed) override;
    void setBeamNotation(ScoreConverter& converter, GlSymbol& placed, int position, int count, int stemKind) override;
    void endBeamGroup(ScoreConverter& converter, GlSymbol& placed) override;
};
