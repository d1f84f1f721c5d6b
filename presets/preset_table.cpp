// The preset table: 204 presets among the indices 0..259, each with the
// caption of its label and its actions in the order they are applied.
#include "presets/preset_table.h"

#include <array>

namespace cx {

namespace {

PresetAction set(std::initializer_list<int16_t> params, int32_t v) {
    PresetAction a;
    a.kind = PresetAction::Kind::Set;
    a.params = params;
    a.value = v;
    return a;
}
PresetAction set(int16_t param, int32_t v) { return set({param}, v); }
PresetAction untick(ControlArray<CheckBox> MainWindow::*array) {
    PresetAction a;
    a.kind = PresetAction::Kind::UntickArray;
    a.array = array;
    return a;
}
PresetAction untickSimpleD() {
    PresetAction a;
    a.kind = PresetAction::Kind::UntickSimpleD;
    return a;
}

std::vector<Preset> buildTable() {
    return {
        {0, "+", {set(8, 1)}}, // ScoreAdd
        {1, "%", {set(9, 1000000000)}}, // NbHashMod
        {2, "%", {set(10, 1000000000)}}, // FinalMod
        {3, " *", {set(11, 1)}}, // NbHashMul
        {5, "%", {set(138, 5)}}, // ZoneCellMod
        {6, "norm", {set(82, 0)}}, // ZoneMode
        {7, "orx+", {set(15, 1)}}, // OrxSel15
        {8, "twist", {set(16, 1)}}, // SpareParam16
        {9, "freak", {set(392, 0)}}, // ScoreZoneW
        {10, "%", {set(174, 99)}}, // OrxMod17
        {11, "%", {set(175, 99)}}, // OrxMod18
        {12, "%", {set(173, 99)}}, // OrxMod15
        {13, "fine", {set(169, 1)}}, // ScorePrev2OddW
        {14, "flow", {set(170, 1)}}, // ScoreValMod
        {15, "ORX", {set(171, 1)}}, // OrxSel171
        {16, "%", {set(212, 1)}}, // HitRemMod
        {17, "boundary", {set(189, 1)}}, // SeedLayout
        {18, "turn", {set(210, 0)}}, // JunkWeight
        {19, "*", {set(178, 1)}}, // NTValueW
        {20, "+", {set(179, 1)}}, // NbHashAdd
        {21, "NEW", {set(220, 0)}}, // NewCellW
        {22, "fine", {set(177, 0)}}, // NTCellW
        {24, "123", {set(190, 1)}}, // SpareParam190
        {25, "new", {set(230, 0)}}, // NewOddW
        {27, "123", {set(119, 1)}}, // WeightIdxMixMod
        {28, "   \\", {set(213, 1000000000)}}, // HitQuotDiv
        {29, "orx", {set(145, 1)}}, // OrxSel145
        {30, "fast", {set(307, 1)}}, // SparseValSel
        {31, "F", {set(307, 1), set(365, 1000)}}, // SparseValSel, SparseMod
        {32, "orx", {set(60, 1)}}, // OrxSel60
        {33, "orx", {set(32, 1)}}, // OrxSel32
        {34, "all", {set(67, 1)}}, // CWMulBase
        {35, "*", {set(30, 1)}}, // WeightIdxMul
        {36, "%", {set(137, 5)}}, // MainHMod
        {37, "twist", {set(347, 0)}}, // ParityScoreW
        {38, "*", {set(31, 1)}}, // WeightIdxCountW
        {39, "->0", {untick(&MainWindow::chkDeath)}},
        {40, "1->2", {untick(&MainWindow::chkSurvival)}},
        {41, "0->1", {untick(&MainWindow::chkBirth)}},
        {42, "2->0", {untick(&MainWindow::chkReBirth)}},
        // ZoneMod1..ZoneMod9
        {43, "%", {set({70, 127, 130, 136, 141, 143, 151, 153, 154}, 1000000000)}},
        {44, "ORX", {set(68, 1)}}, // OrxSel68
        {45, "%", {set(69, 5)}}, // MainMod
        {46, "fine+", {set(176, 0)}}, // FinalAndMask
        {47, "shift", {set(139, 0)}}, // FreakPattern
        {48, "+", {set(14, 1)}}, // CounterStep
        {49, "twist", {set(348, 0)}}, // WeightIdxParityW
        {50, "ctrl", {set({25, 26, 27, 28, 120}, 9)}}, // SurviveMod, BirthMod, ReBirthMod, DeathMod, MixIndexMod
        {51, "%", {set(214, 1)}}, // FinalRemMod
        {52, "orxx", {set(17, 1)}}, // OrxSel17
        {53, "orxx", {set(18, 1)}}, // OrxSel18
        {54, "123", {set(144, 1)}}, // ZoneMixMod
        // ZoneOddW1..ZoneOddW9
        {56, "fine", {set({12, 13, 97, 99, 114, 133, 142, 148, 149}, 0)}},
        // SparkValue, SparkCellMod, SparkMixMod
        {57, "A", {set({100, 94, 371}, 1), untick(&MainWindow::chkSpark), untick(&MainWindow::chkItemp2)}},
        {58, "fine", {set(83, 0)}}, // CenterCellW
        {59, "   \\", {set(215, 1000000000)}}, // FinalQuotDiv
        {60, "123", {set(328, 1)}}, // MainHMixMod
        {61, "%", {set(94, 1)}}, // SparkCellMod
        {62, "orx+", {set(86, 1)}}, // OrxSel86
        {63, "orx+", {set(87, 1)}}, // OrxSel87
        {64, "orx", {set(88, 1)}}, // OrxSel88
        {65, "123", {set(211, 1)}}, // MainMixMod
        {66, "fine", {set(98, 1)}}, // MainHCellW
        {67, "All", {set(219, 1)}}, // WeightMulBase
        {68, "fine", {set(73, 0)}}, // WeightIdxCellW
        {69, "+", {set(90, 1)}}, // CenterHashAdd
        {70, "fine++", {set(124, 1)}}, // ScorePrevOddW
        {71, "fine", {set(116, 0)}}, // ScoreCellW
        {72, "%", {set(91, 1000000000)}}, // SinMod
        {73, "last %", {set(22, 99)}}, // HitMod
        {74, "meta", {set(320, 0)}}, // AndMixScore
        {75, "fine", {set(113, 0)}}, // CellWeightMul
        {76, "\\", {set(89, 1)}}, // SinDiv
        {77, "xor", {set(100, 1)}}, // SparkValue
        {78, "123", {set(217, 1)}}, // HitMixMod
        {79, "123", {set(216, 1)}}, // CCWeightMixMod
        {80, "Color++", {set(221, 0)}}, // PixelRepeat
        {81, "123", {set(222, 1)}}, // CWeightMixMod
        {82, "123", {set(223, 1)}}, // RndWeightTerm223
        {83, "%", {set(225, 99)}}, // OrxMod227
        {84, "%", {set(224, 99)}}, // OrxMod226
        {85, "orx2", {set(226, 1)}}, // OrxSel226
        {86, "orx3", {set(227, 1)}}, // OrxSel227
        {87, "*", {set(101, 1)}}, // CenterHashMul
        {88, "fine", {set(290, 0)}}, // ValueOddW
        {89, "orx", {set(121, 1)}}, // OrxSel121
        {90, "ALLorx ", {set(111, 0)}}, // ScoreOrxSumW
        {91, "%", {set(228, 99)}}, // OrxMod229
        {92, "orx1", {set(229, 1)}}, // OrxSel229
        {93, "odd", {set(231, 0)}}, // CounterMod
        {94, "*", {set(166, 1)}}, // RuleMixW229
        {95, "%", {set(117, 8)}}, // WeightCount
        {96, "*", {set(167, 1)}}, // RuleMixW226
        {97, "*", {set(168, 1)}}, // RuleMixW227
        {98, "**", {set(291, 0)}}, // RndWeightIdxNbW
        {99, "orx", {set(292, 1)}}, // OrxSel292
        {100, "switch", {set(165, 0)}}, // ScoreNotCellW
        {101, " **", {set(306, 0)}}, // ScoreNbCountW
        {102, "%", {set(218, 1000000000)}}, // ScoreMixMod
        {103, "fine", {set(293, 1)}}, // MainCellW
        {104, "w", {set(294, 0)}}, // ScoreOddW
        {105, "*", {set(126, 0)}}, // SinAmp
        {106, "fine", {set(66, 0)}}, // CWMulCell
        {107, "zoom", {set(295, 2)}}, // Zoom
        {108, "Seed", {set({29, 21}, 1)}}, // SeedPattern, SemiDiv
        {109, "*", {set(131, 10000000)}}, // SinScale
        {110, "tune", {set(296, 0)}}, // ZoneAdd
        {112, "smpl", {set(346, 0)}}, // SimpleAdd
        {113, "ORX", {set(61, 1)}}, // OrxSel61
        {114, "  *", {set(319, 1)}}, // RuleValMul
        {115, "  *", {set(64, 1)}}, // ValueCellMod
        {116, " %", {set(63, 0)}}, // ValueCellW
        {117, "fine", {set(65, 0)}}, // WeightMulCell
        {118, "all", {set(289, 1)}}, // RndWeightMulBase
        {119, "fine", {set(299, 0)}}, // RndWeightMulCell
        {120, "++", {set(300, 0)}}, // WeightIdxScoreW
        {122, "orx", {set(301, 1)}}, // OrxSel301
        {123, "123", {set(302, 1)}}, // FrameMixMod
        {124, "%", {set(303, 36)}}, // RndWeightCount
        {125, "<->", {set(304, 1)}}, // FrameEdgeSet
        {126, "**", {set(305, 0)}}, // CWIdxNbCountW
        {127, "w", {set(308, 1)}}, // CanvasDivX
        {128, "h", {set(309, 1)}}, // CanvasDivY
        {129, "shift", {set(310, 0)}}, // WeightIdxNbCountW
        {130, "SNGLE", {set(312, 0)}}, // CenterCounterNbW
        {131, "SNGLE", {set(311, 0)}}, // CenterValueNbW
        {132, "MORPH++", {set(316, 1)}}, // MorphGateSel
        {133, "++", {set(317, 2)}}, // MorphGateDist
        {134, "%", {set(147, 99)}}, // ZoneFinalMod
        {135, "**", {set(318, 0)}}, // WeightIdxXorCell
        {136, " orx", {set(321, 0)}}, // AndMixOrx
        // ZoneMul1..ZoneMul9
        {137, "*", {set({103, 104, 105, 106, 107, 108, 109, 110, 112}, 0)}},
        // ZoneCountW1..ZoneCountW9
        {138, "*", {set({23, 93, 95, 96, 122, 123, 128, 129, 140}, 0)}},
        // ZoneCellW1..ZoneCellW9
        {139, "fine", {set({71, 72, 84, 85, 125, 134, 135, 150, 152}, 0)}},
        {140, " mta", {set(322, 0)}}, // AndMixCounter
        {141, "fine", {set(323, 0)}}, // AndMixNow
        {142, " fine", {set(324, 0)}}, // AndMixPrev
        {143, "fine", {set(325, 0)}}, // AndMixPrev2
        {144, "fine", {set(326, 0)}}, // AndMixAll
        {145, "tune", {set(327, 0)}}, // FrameAdd
        {147, "form", {set(331, 1)}}, // CanvasSizeMode
        {148, "if twist", {set(349, 0)}}, // ParityTarget
        {149, "TEMPSP", {set(332, 3)}}, // DelayFactorIdx
        {150, "SPEED", {set(333, 0)}}, // DelayStepIdx
        {151, "twist", {set(350, 0)}}, // CWIdxParityW
        {152, "twist", {set(351, 0)}}, // RndWeightTerm351
        {153, " twist", {set(352, 0)}}, // ParityValueW
        {154, "smpl", {set(353, 0)}}, // SimpleHitW
        {155, " ifsmple", {set(354, 0)}}, // WeightIdxSimpleW
        {156, " ifsimple", {set(355, 0)}}, // CWIdxAdd
        {178, "sparse", {set(365, 1000)}}, // SparseMod
        {185, "123", {set(358, 1)}}, // SwtMixMod
        {186, "%", {set(357, 2)}}, // SwtMod
        {194, "If-fast", {set(393, 0)}}, // SkipCellValue
        {201, "*", {set(413, 0)}}, // BothSquareW
        // SimpleMixMod, SimpleAdd, SimpleHitW
        {206, "SIMPLE", {untick(&MainWindow::chkSimple), set(191, 1), set({346, 353}, 0), untickSimpleD()}},
        {207, "123", {set(191, 1)}}, // SimpleMixMod
        {208, "123", {set(118, 1)}}, // FreakMixMod
        {209, "orx", {set(359, 1)}}, // OrxSel359
        {210, "smpl", {set(356, 0)}}, // Simple1Value
        {211, "              SIMPLER", {untick(&MainWindow::chkSimple1), set(356, 0)}}, // Simple1Value
        // SwtMixMod, SwtMod, OrxSel359
        {212, "SHIFT", {set(358, 1), set(357, 2), set(359, 1), untick(&MainWindow::chkSwt)}},
        {213, "on", {set(412, 0)}}, // BothWeight
        {215, " *", {set(360, 0)}}, // HitCounterW
        {216, "  *", {set(361, 0)}}, // ValueCounterW
        {217, "+", {set(362, 0)}}, // JunkMissValue
        {218, "SIMPLEST", {set(363, 0)}}, // ValueAndAdd
        {220, "DISS", {set(364, 0)}}, // CenterMissAdd
        {221, "switch", {set(366, 0)}}, // NbCountMode
        {222, "allorx", {set(367, 0)}}, // RuleMixOrxW
        {223, "iforx", {set(368, 0)}}, // WeightIdxOrxSumW
        {224, "allOrx", {set(369, 0)}}, // CWIdxOrxSumW
        {225, "allOrx", {set(370, 0)}}, // JunkOrxSumW
        {226, "123", {set(371, 1)}}, // SparkMixMod
        {227, "If Junk", {set(372, 0)}}, // JunkXor
        {228, "If Weight-1", {set(373, 0)}}, // CW1Xor
        {229, "switch", {set(374, 0)}}, // SurviveXor
        {230, "switch", {set(375, 0)}}, // BirthXor
        {231, "If Weight-1", {set(377, 0)}}, // CWXor
        {232, "orx*", {set(376, 1)}}, // SparseBaseW
        {233, "orx", {set(381, 1)}}, // OrxSel381
        {234, "If Xtra", {set(382, 0)}}, // XtraXor
        {235, "SWITCH", {set(383, 0)}}, // LifeSwitch
        {236, "switc", {set(380, 0)}}, // ReBirthXor
        {237, "If Weight-2", {set(379, 0)}}, // RndWeightIdxXor
        {238, "If Weight", {set(378, 0)}}, // WeightIdxXor
        {239, "Shift", {set(386, 0)}}, // NbHashXor
        {240, "If CenterCell", {set(387, 0)}}, // CenterHashXor
        {241, "Sparse", {set(385, 2)}}, // SparseMaskDist
        {242, "Orx", {set(384, 1)}}, // SparseMaskSel
        {243, "xtra", {set(389, 0)}}, // WeightIdxNbSumW
        {244, "xtra", {set(388, 0)}}, // WeightIdxNbOrW
        {245, "switc", {set(391, 0)}}, // DeathXor
        {246, "%", {set(282, 1000000000)}}, // JunkCellMod
        {247, "sure", {set(287, 0)}}, // JunkSetSel
        {249, "%", {set(414, 1000)}}, // BothSumMod
        {250, "%", {set(415, 1000)}}, // BothCountMod
        {251, "+", {set(416, 0)}}, // BothCountAdd
        {252, "+", {set(417, 0)}}, // BothSumAdd
        {253, "%", {set(436, 99)}}, // HitValueMod
        {254, "%", {set(286, 99)}}, // JunkFinalMod
        {257, "orx", {set(283, 1)}}, // OrxSel283
        {258, "orx", {set(285, 1)}}, // OrxSel285
        {259, "orx", {set(284, 1)}}, // OrxSel284
    };
}

} // namespace

const std::vector<Preset>& presetTable() {
    static const std::vector<Preset> table = buildTable();
    return table;
}

const Preset* findPreset(int k) {
    static const std::array<const Preset*, PresetLast - PresetFirst + 1> byIndex = [] {
        std::array<const Preset*, PresetLast - PresetFirst + 1> a{};
        for (const Preset& pr : presetTable()) a[static_cast<size_t>(pr.index - PresetFirst)] = &pr;
        return a;
    }();
    if (k < PresetFirst || k > PresetLast) return nullptr;
    return byIndex[static_cast<size_t>(k - PresetFirst)];
}

const std::vector<PresetLabelCaption>& presetlessCaptions() {
    static const std::vector<PresetLabelCaption> captions = {
        {4, " GLOBAL"}, {23, "2"}, {26, "1"}, {55, "6"}, {111, "B"}, {121, "b"}, {146, "+"},
        {160, "FINE++ IFanyFINE"}, {184, ":"}, {195, "3"}, {196, "7"}, {197, "5"}, {198, "11"}, {199, "D"},
        {200, "S"}, {202, "t"}, {203, "ON"}, {204, "Col (G)"}, {205, "n+ctrl"}, {248, "ctrl"}, {255, "NoDraw"},
        // beyond the table
        {261, "fine"}, {262, "fine"}, {263, "*"}, {264, "%"}, {265, "*"},
    };
    return captions;
}

bool isPresetDivider(int k) {
    return (k >= 157 && k <= 159) || (k >= 161 && k <= 177) || (k >= 179 && k <= 183) || (k >= 187 && k <= 193) ||
           k == 214 || k == 219;
}

} // namespace cx
