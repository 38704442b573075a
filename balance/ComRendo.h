#pragma once
// The balance engine: the balance table of a dataset, its load and its
// computation over a period range, for general and medical-corporation
// datasets.
//
//   SetupAccountConstants(info.MedicalMode);   // when the dataset is opened
//   THojinZeiDataMake make;                    // derives from TZaimuDataLoad
//   make.StartNo = ...; make.EndNo = ...; make.LastNo = ...;
//   make.TaxMode = ...; make.JigyouMask = ...;
//   make.LoadZaimuData(source);
//   for (const TQSORT& e : make.SortList) use(make.Balances[e.RowNo]);

#include "balance/AccountConstants.h"
#include "balance/Balance.h"
#include "balance/BalanceError.h"
#include "balance/BalanceSource.h"
#include "balance/MbTrialBalanceCalc.h"
#include "balance/MbTrialBalanceLoad.h"
#include "balance/TrialBalanceCalc.h"
#include "balance/TrialBalanceLoad.h"
#include "balance/ZaimuDataLoad.h"
