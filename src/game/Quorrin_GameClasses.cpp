#include "game/Quorrin_GameClasses.h"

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

const char* const kGameClassNames[kGameClassCount] = {
    "ArrowClass", "CheckClass", "DoorClass", "HazardClass", "HazardShooterClass", "HazardVisClass",
    "HazardVisShooterClass", "LoadClass", "QuoteClass", "ShooterClass", "SpikeClass", "SwitchClass",
    "bgClass", "boulderClass", "copy1enemy1Class", "enemy1Class", "fogClass", "hitClass", "ClickAnyKey",
    "inquote1Class", "inquote2Class", "inquoteClass", "myFps", "LadderClass", "RopeClass", "Camera2Class",
    "CameraClass", "Switch1Class", "HiddenClass", "HUDclass", "timerClass", "PauseClass", "StartClass",
    "ExitClass", "CursorClass", "PlayerClass", "LevelClass", "Player2Class", "boulder2Class", "hit2Class",
    "LoverClass", "Switch2Class", "Hidden2Class", "bg2Class", "Check2Class", "SoundClass", "enemyPatrol",
    "Door2Class", "Arrow2Class", "Hazard2Class", "Hazard2VisClass", "Hazard2ShooterClass",
    "Hazard2VisShooterClass", "QuitClass", "boulder3Class", "Player3Class", "hit3Class", "Switch3Class",
    "bg3Class", "Camera3Class", "LoadingClass", "TutorialClass", "CreditClass", "OptionClass", "backclass",
    "HUD2class", "HUD3class", "ResumeClass", "OptionGamClass", "diagonalBulletClass", "diagonalShooterClass",
    "Shooter2Class", "Switch21Class", "Hazard3VisClass", "Hazard3VisShooterClass", "Arrow3Class",
    "Shooter3Class", "Rope3Class", "Check3Class", "LogoClass", "inquote3Class", "inquote4Class",
    "inquote5Class", "inquote6Class", "inquote7Class", "inquote8Class", "Player4Class", "bg4Class",
    "Camera4Class", "FullClass", "MuteClass", "GoMainClass", "Rope1Class", "Story_Class", "Story2_Class",
    "copy1Story_Class", "Story3_Class", "Story4_Class", "Story5_Class", "Story6_Class", "Story7_Class",
    "Story8_Class", "Story9_Class", "Story10_Class", "Control1_Class", "Control2_Class", "Control3_Class",
    "TransitionClass", "RestartClass", "backMenuclass", "GoToMain", "Hazard4VisClass",
    "Hazard4VisShooterClass", "Camera5Class", "boulder4Class", "Check4Class", "Story12_Class",
    "Story13_Class", "Friend_Class", "Player5Class", "Main_Class", "Level_Class", "Last_Level", "MyForm0",
};

void RegisterGameScriptClasses(lua_State* L) {
    LuaBinding<ArrowClass>::Register(L);
    LuaBinding<CheckClass>::Register(L);
    LuaBinding<DoorClass>::Register(L);
    LuaBinding<HazardClass>::Register(L);
    LuaBinding<HazardShooterClass>::Register(L);
    LuaBinding<HazardVisClass>::Register(L);
    LuaBinding<HazardVisShooterClass>::Register(L);
    LuaBinding<LoadClass>::Register(L);
    LuaBinding<QuoteClass>::Register(L);
    LuaBinding<ShooterClass>::Register(L);
    LuaBinding<SpikeClass>::Register(L);
    LuaBinding<SwitchClass>::Register(L);
    LuaBinding<bgClass>::Register(L);
    LuaBinding<boulderClass>::Register(L);
    LuaBinding<copy1enemy1Class>::Register(L);
    LuaBinding<enemy1Class>::Register(L);
    LuaBinding<fogClass>::Register(L);
    LuaBinding<hitClass>::Register(L);
    LuaBinding<ClickAnyKey>::Register(L);
    LuaBinding<inquote1Class>::Register(L);
    LuaBinding<inquote2Class>::Register(L);
    LuaBinding<inquoteClass>::Register(L);
    LuaBinding<myFps>::Register(L);
    LuaBinding<LadderClass>::Register(L);
    LuaBinding<RopeClass>::Register(L);
    LuaBinding<Camera2Class>::Register(L);
    LuaBinding<CameraClass>::Register(L);
    LuaBinding<Switch1Class>::Register(L);
    LuaBinding<HiddenClass>::Register(L);
    LuaBinding<HUDclass>::Register(L);
    LuaBinding<timerClass>::Register(L);
    LuaBinding<PauseClass>::Register(L);
    LuaBinding<StartClass>::Register(L);
    LuaBinding<ExitClass>::Register(L);
    LuaBinding<CursorClass>::Register(L);
    LuaBinding<PlayerClass>::Register(L);
    LuaBinding<LevelClass>::Register(L);
    LuaBinding<Player2Class>::Register(L);
    LuaBinding<boulder2Class>::Register(L);
    LuaBinding<hit2Class>::Register(L);
    LuaBinding<LoverClass>::Register(L);
    LuaBinding<Switch2Class>::Register(L);
    LuaBinding<Hidden2Class>::Register(L);
    LuaBinding<bg2Class>::Register(L);
    LuaBinding<Check2Class>::Register(L);
    LuaBinding<SoundClass>::Register(L);
    LuaBinding<enemyPatrol>::Register(L);
    LuaBinding<Door2Class>::Register(L);
    LuaBinding<Arrow2Class>::Register(L);
    LuaBinding<Hazard2Class>::Register(L);
    LuaBinding<Hazard2VisClass>::Register(L);
    LuaBinding<Hazard2ShooterClass>::Register(L);
    LuaBinding<Hazard2VisShooterClass>::Register(L);
    LuaBinding<QuitClass>::Register(L);
    LuaBinding<boulder3Class>::Register(L);
    LuaBinding<Player3Class>::Register(L);
    LuaBinding<hit3Class>::Register(L);
    LuaBinding<Switch3Class>::Register(L);
    LuaBinding<bg3Class>::Register(L);
    LuaBinding<Camera3Class>::Register(L);
    LuaBinding<LoadingClass>::Register(L);
    LuaBinding<TutorialClass>::Register(L);
    LuaBinding<CreditClass>::Register(L);
    LuaBinding<OptionClass>::Register(L);
    LuaBinding<backclass>::Register(L);
    LuaBinding<HUD2class>::Register(L);
    LuaBinding<HUD3class>::Register(L);
    LuaBinding<ResumeClass>::Register(L);
    LuaBinding<OptionGamClass>::Register(L);
    LuaBinding<diagonalBulletClass>::Register(L);
    LuaBinding<diagonalShooterClass>::Register(L);
    LuaBinding<Shooter2Class>::Register(L);
    LuaBinding<Switch21Class>::Register(L);
    LuaBinding<Hazard3VisClass>::Register(L);
    LuaBinding<Hazard3VisShooterClass>::Register(L);
    LuaBinding<Arrow3Class>::Register(L);
    LuaBinding<Shooter3Class>::Register(L);
    LuaBinding<Rope3Class>::Register(L);
    LuaBinding<Check3Class>::Register(L);
    LuaBinding<LogoClass>::Register(L);
    LuaBinding<inquote3Class>::Register(L);
    LuaBinding<inquote4Class>::Register(L);
    LuaBinding<inquote5Class>::Register(L);
    LuaBinding<inquote6Class>::Register(L);
    LuaBinding<inquote7Class>::Register(L);
    LuaBinding<inquote8Class>::Register(L);
    LuaBinding<Player4Class>::Register(L);
    LuaBinding<bg4Class>::Register(L);
    LuaBinding<Camera4Class>::Register(L);
    LuaBinding<FullClass>::Register(L);
    LuaBinding<MuteClass>::Register(L);
    LuaBinding<GoMainClass>::Register(L);
    LuaBinding<Rope1Class>::Register(L);
    LuaBinding<Story_Class>::Register(L);
    LuaBinding<Story2_Class>::Register(L);
    LuaBinding<copy1Story_Class>::Register(L);
    LuaBinding<Story3_Class>::Register(L);
    LuaBinding<Story4_Class>::Register(L);
    LuaBinding<Story5_Class>::Register(L);
    LuaBinding<Story6_Class>::Register(L);
    LuaBinding<Story7_Class>::Register(L);
    LuaBinding<Story8_Class>::Register(L);
    LuaBinding<Story9_Class>::Register(L);
    LuaBinding<Story10_Class>::Register(L);
    LuaBinding<Control1_Class>::Register(L);
    LuaBinding<Control2_Class>::Register(L);
    LuaBinding<Control3_Class>::Register(L);
    LuaBinding<TransitionClass>::Register(L);
    LuaBinding<RestartClass>::Register(L);
    LuaBinding<backMenuclass>::Register(L);
    LuaBinding<GoToMain>::Register(L);
    LuaBinding<Hazard4VisClass>::Register(L);
    LuaBinding<Hazard4VisShooterClass>::Register(L);
    LuaBinding<Camera5Class>::Register(L);
    LuaBinding<boulder4Class>::Register(L);
    LuaBinding<Check4Class>::Register(L);
    LuaBinding<Story12_Class>::Register(L);
    LuaBinding<Story13_Class>::Register(L);
    LuaBinding<Friend_Class>::Register(L);
    LuaBinding<Player5Class>::Register(L);
    LuaBinding<Main_Class>::Register(L);
    LuaBinding<Level_Class>::Register(L);
    LuaBinding<Last_Level>::Register(L);
    LuaBinding<MyForm0>::Register(L);
    lua_checkstack(L, 100);
    LuaBinding<MyGame>::Register(L);
}

}  // namespace Quorrin
