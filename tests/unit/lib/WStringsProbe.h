#pragma once
// What the wide string list's tests share: objects that count their lives,
// a backing list that fails on demand, and a fixture that records boxes.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Recorders.h"
#include "lib/myErrors.h"
#include "lib/myWStrings.h"

// Counts its living instances, to see which list frees what.
class TCounted : public TMyObject {
  public:
    explicit TCounted(int& Alive) : FAlive(Alive) { ++FAlive; }
    ~TCounted() override { --FAlive; }

  private:
    int& FAlive;
};

// A backing list that fails on demand and notes how the facade uses it.
class TProbeList : public TMyStringList {
  public:
    enum TFailure { fNone, fOutOfMemory, fOther, fIndex, fAbort };
    TFailure Failure = fNone;
    int FailOnInsert = 0; // the insert (counted from 1) that fails; 0 = every one
    bool FailCount = false;
    int Inserts = 0;
    int Puts = 0;
    int PutObjects = 0;
    std::vector<int> UpdateCountAtInsert;

    int Count() const override {
        if (FailCount) throw std::runtime_error("count");
        return TMyStringList::Count();
    }
    void InsertObject(int Index, const std::string& S, TMyObject* Obj) override {
        ++Inserts;
        UpdateCountAtInsert.push_back(UpdateCount());
        if (Failure != fNone && (FailOnInsert == 0 || FailOnInsert == Inserts)) {
            switch (Failure) {
            case fOutOfMemory:
                throw std::bad_alloc();
            case fOther:
                throw std::runtime_error("device gone");
            case fIndex:
                throw EListError("index");
            case fAbort:
                throw EAbort();
            case fNone:
                break;
            }
        }
        TMyStringList::InsertObject(Index, S, Obj);
    }
    void Put(int Index, const std::string& S) override {
        ++Puts;
        TMyStringList::Put(Index, S);
    }
    void PutObject(int Index, TMyObject* Obj) override {
        ++PutObjects;
        TMyStringList::PutObject(Index, Obj);
    }
};

// Every test records message boxes: a real one would block the run.
class WStringsTest : public testing::Test {
  protected:
    TMessageBoxRecorder Boxes;
};

// Two narrow items, as a list box or another list would hand them over.
inline const TMyStringList& NarrowXY() {
    static TMyStringList narrow;
    if (narrow.Count() == 0) {
        narrow.Add("x");
        narrow.Add("y");
    }
    return narrow;
}
