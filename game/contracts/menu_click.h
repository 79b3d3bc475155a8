#pragma once
// The main menu's button click, for screens that sit below the menus in the include order (the
// player's name, the avatar choice). The menus define it beside ZV_GameMenu: it reads
// ZV_GameMenu::instance and plays playBtnSound() while a main menu exists, and does nothing
// otherwise.
void playMenuBtnSound();
