#pragma once

#include "clpagelisence.h"

bool PageLisence_Create(clPageLisence* page);
void PageLisence_Show(clPageLisence* page);
void PageLisence_Hide(clPageLisence* page);
void PageLisence_UpdateTexts(clPageLisence* page);
// Back to the Start page; the data is the page.
void PageLisence_OnBackClick(void* page, TObject* sender);
