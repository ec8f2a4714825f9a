#include "game/Quorrin_GameClasses.h"

#include <cstring>

#include "game/Quorrin_Arrow2Class.h"
#include "game/Quorrin_Arrow3Class.h"
#include "game/Quorrin_ArrowClass.h"
#include "game/Quorrin_backclass.h"
#include "game/Quorrin_backMenuclass.h"
#include "game/Quorrin_bg2Class.h"
#include "game/Quorrin_bg3Class.h"
#include "game/Quorrin_bg4Class.h"
#include "game/Quorrin_bgClass.h"
#include "game/Quorrin_boulder2Class.h"
#include "game/Quorrin_boulder3Class.h"
#include "game/Quorrin_boulder4Class.h"
#include "game/Quorrin_boulderClass.h"
#include "game/Quorrin_Camera2Class.h"
#include "game/Quorrin_Camera3Class.h"
#include "game/Quorrin_Camera4Class.h"
#include "game/Quorrin_Camera5Class.h"
#include "game/Quorrin_CameraClass.h"
#include "game/Quorrin_Check2Class.h"
#include "game/Quorrin_Check3Class.h"
#include "game/Quorrin_Check4Class.h"
#include "game/Quorrin_CheckClass.h"
#include "game/Quorrin_ClickAnyKey.h"
#include "game/Quorrin_Control1_Class.h"
#include "game/Quorrin_Control2_Class.h"
#include "game/Quorrin_Control3_Class.h"
#include "game/Quorrin_copy1enemy1Class.h"
#include "game/Quorrin_copy1Story_Class.h"
#include "game/Quorrin_CreditClass.h"
#include "game/Quorrin_CursorClass.h"
#include "game/Quorrin_diagonalBulletClass.h"
#include "game/Quorrin_diagonalShooterClass.h"
#include "game/Quorrin_Door2Class.h"
#include "game/Quorrin_DoorClass.h"
#include "game/Quorrin_enemy1Class.h"
#include "game/Quorrin_enemyPatrol.h"
#include "game/Quorrin_ExitClass.h"
#include "game/Quorrin_fogClass.h"
#include "game/Quorrin_Friend_Class.h"
#include "game/Quorrin_FullClass.h"
#include "game/Quorrin_GoMainClass.h"
#include "game/Quorrin_GoToMain.h"
#include "game/Quorrin_Hazard2Class.h"
#include "game/Quorrin_Hazard2ShooterClass.h"
#include "game/Quorrin_Hazard2VisClass.h"
#include "game/Quorrin_Hazard2VisShooterClass.h"
#include "game/Quorrin_Hazard3VisClass.h"
#include "game/Quorrin_Hazard3VisShooterClass.h"
#include "game/Quorrin_Hazard4VisClass.h"
#include "game/Quorrin_Hazard4VisShooterClass.h"
#include "game/Quorrin_HazardClass.h"
#include "game/Quorrin_HazardShooterClass.h"
#include "game/Quorrin_HazardVisClass.h"
#include "game/Quorrin_HazardVisShooterClass.h"
#include "game/Quorrin_Hidden2Class.h"
#include "game/Quorrin_HiddenClass.h"
#include "game/Quorrin_hit2Class.h"
#include "game/Quorrin_hit3Class.h"
#include "game/Quorrin_hitClass.h"
#include "game/Quorrin_HUD2class.h"
#include "game/Quorrin_HUD3class.h"
#include "game/Quorrin_HUDclass.h"
#include "game/Quorrin_inquote1Class.h"
#include "game/Quorrin_inquote2Class.h"
#include "game/Quorrin_inquote3Class.h"
#include "game/Quorrin_inquote4Class.h"
#include "game/Quorrin_inquote5Class.h"
#include "game/Quorrin_inquote6Class.h"
#include "game/Quorrin_inquote7Class.h"
#include "game/Quorrin_inquote8Class.h"
#include "game/Quorrin_inquoteClass.h"
#include "game/Quorrin_LadderClass.h"
#include "game/Quorrin_Last_Level.h"
#include "game/Quorrin_Level_Class.h"
#include "game/Quorrin_LevelClass.h"
#include "game/Quorrin_LoadClass.h"
#include "game/Quorrin_LoadingClass.h"
#include "game/Quorrin_LogoClass.h"
#include "game/Quorrin_LoverClass.h"
#include "game/Quorrin_Main_Class.h"
#include "game/Quorrin_MuteClass.h"
#include "game/Quorrin_MyForm0_FORM.h"
#include "game/Quorrin_myFps.h"
#include "game/Quorrin_MyGame.h"
#include "game/Quorrin_OptionClass.h"
#include "game/Quorrin_OptionGamClass.h"
#include "game/Quorrin_PauseClass.h"
#include "game/Quorrin_Player2Class.h"
#include "game/Quorrin_Player3Class.h"
#include "game/Quorrin_Player4Class.h"
#include "game/Quorrin_Player5Class.h"
#include "game/Quorrin_PlayerClass.h"
#include "game/Quorrin_QuitClass.h"
#include "game/Quorrin_QuoteClass.h"
#include "game/Quorrin_RestartClass.h"
#include "game/Quorrin_ResumeClass.h"
#include "game/Quorrin_Rope1Class.h"
#include "game/Quorrin_Rope3Class.h"
#include "game/Quorrin_RopeClass.h"
#include "game/Quorrin_Shooter2Class.h"
#include "game/Quorrin_Shooter3Class.h"
#include "game/Quorrin_ShooterClass.h"
#include "game/Quorrin_SoundClass.h"
#include "game/Quorrin_SpikeClass.h"
#include "game/Quorrin_StartClass.h"
#include "game/Quorrin_Story10_Class.h"
#include "game/Quorrin_Story12_Class.h"
#include "game/Quorrin_Story13_Class.h"
#include "game/Quorrin_Story2_Class.h"
#include "game/Quorrin_Story3_Class.h"
#include "game/Quorrin_Story4_Class.h"
#include "game/Quorrin_Story5_Class.h"
#include "game/Quorrin_Story6_Class.h"
#include "game/Quorrin_Story7_Class.h"
#include "game/Quorrin_Story8_Class.h"
#include "game/Quorrin_Story9_Class.h"
#include "game/Quorrin_Story_Class.h"
#include "game/Quorrin_Switch1Class.h"
#include "game/Quorrin_Switch21Class.h"
#include "game/Quorrin_Switch2Class.h"
#include "game/Quorrin_Switch3Class.h"
#include "game/Quorrin_SwitchClass.h"
#include "game/Quorrin_timerClass.h"
#include "game/Quorrin_TransitionClass.h"
#include "game/Quorrin_TutorialClass.h"

namespace Quorrin {

#define QUORRIN_CLASS_NAME(Class) #Class,
const char* const kGameClassNames[kGameClassCount] = {QUORRIN_GAME_CLASSES(QUORRIN_CLASS_NAME)};
#undef QUORRIN_CLASS_NAME

namespace {

#define QUORRIN_SCRIPT_CLASS(Class) &Class::kScriptClass,
const LuaNamedClass* const kGameScriptClasses[kGameClassCount] = {QUORRIN_GAME_CLASSES(QUORRIN_SCRIPT_CLASS)};
#undef QUORRIN_SCRIPT_CLASS

}  // namespace

const LuaNamedClass* FindGameScriptClass(const char* name) {
    for (const LuaNamedClass* scriptClass : kGameScriptClasses)
        if (std::strcmp(scriptClass->Name(), name) == 0) return scriptClass;
    return nullptr;
}

void RegisterGameScriptClasses(lua_State* L) {
    for (const LuaNamedClass* scriptClass : kGameScriptClasses) scriptClass->Register(L);
    lua_checkstack(L, 100);
    LuaBinding<MyGame>::Register(L);
}

}  // namespace Quorrin
