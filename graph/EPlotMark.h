// EPlotMark: the point marks the standard graph draws. The four-character code of
// each mark in the menu names its picture among the application's resources.
#pragma once

#include "SupportDefs.h"

enum EPlotMark : int32
{
	eMarkNone = -2,
	// Not offered in the menu; fitchart draws suppressed records with it.
	eMarkFilledBox = -1,
	// Also drawn for any value not listed here.
	eMarkDot = 0,
	eMarkPlus = 1,
	eMarkSmallCircle = 2,
	eMarkDiamond = 3,
	eMarkLargeCircle = 4,
	eMarkFilledDot = 5,
	eMarkFilledSmallCircle = 6,
	eMarkFilledLargeCircle = 7,
};

// The resource code of each offered mark's picture.
enum : uint32
{
	kMarkNoneCode = 'mNon',
	kMarkDotCode = 'mDot',
	kMarkPlusCode = 'mPlu',
	kMarkSmallCircleCode = 'mScr',
	kMarkDiamondCode = 'mDia',
	kMarkLargeCircleCode = 'mLCr',
	kMarkFilledDotCode = 'mFDo',
	kMarkFilledSmallCircleCode = 'mFSC',
	kMarkFilledLargeCircleCode = 'mFLC',
};
