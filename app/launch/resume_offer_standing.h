#pragma once
// Whether the last session is still on offer: the start offers it (true) or
// not; the offer stands until rows replace it, and the next settings save
// then sets the last session aside. Main thread only.

void KeepResumeOffer(bool offered);
bool ResumeOfferStands();
void WithdrawResumeOffer();
