// The title scene and the return to it.
#pragma once

void RunTitleScene();  // scene 51
void ReturnToTitle();  // scene 50
