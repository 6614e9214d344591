/*
 * Checks reference-counted lifetime under the autorelease pool, the counted handle and the
 * retaining vector. Each Probe gets a pointer to a local counter that its destructor raises, so a
 * death is seen without touching the freed object. A new Probe starts with one reference, and
 * stepping the host is what drains the pool.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/RefVector.h"
#include "engine/test/Host.h"

namespace {

// Counts its destructions so tests can see exactly when the last reference goes.
class Probe : public eng::Object {
 public:
  explicit Probe(int* deaths = nullptr) : _deaths(deaths) {}
  ~Probe() override {
    if (_deaths) ++*_deaths;
  }
  bool init(bool ok) { return ok; }

 private:
  int* _deaths;
};

class CoreObjectTest : public ::testing::Test {
 protected:
  eng::test::Host host;
};

TEST_F(CoreObjectTest, AutoreleasedObjectLivesUntilThePoolDrainsAtFrameEnd) {
  int deaths = 0;
  auto* p = new Probe(&deaths);
  p->autorelease();
  EXPECT_EQ(p->getReferenceCount(), 1u);
  host.step();
  EXPECT_EQ(deaths, 1);
}

TEST_F(CoreObjectTest, RetainedObjectSurvivesTheDrainAndDiesOnLastRelease) {
  int deaths = 0;
  auto* p = new Probe(&deaths);
  p->autorelease();
  p->retain();
  host.step();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(p->getReferenceCount(), 1u);
  p->release();
  EXPECT_EQ(deaths, 1);
}

TEST_F(CoreObjectTest, TwoPhaseCreateGivesNullWhenInitFails) {
  EXPECT_EQ(eng::createAutoreleased<Probe>(false), nullptr);
  Probe* ok = eng::createAutoreleased<Probe>(true);
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(eng::AutoreleasePool::getInstance()->contains(ok));
}

TEST_F(CoreObjectTest, PtrHoldsOneReferenceThroughCopiesMovesAndReassignment) {
  int deaths = 0;
  auto* raw = new Probe(&deaths);
  {
    // The handle raises the count from 1 to 2 and the raw release brings it back to 1. The copy in
    // b makes 2, and the move to c keeps 2 and leaves b empty. Clearing a leaves c as the sole
    // owner until the block closes.
    eng::Ptr<Probe> a(raw);
    raw->release();  // the handle now holds the only reference
    eng::Ptr<Probe> b = a;
    EXPECT_EQ(raw->getReferenceCount(), 2u);
    eng::Ptr<Probe> c = std::move(b);
    EXPECT_EQ(raw->getReferenceCount(), 2u);
    EXPECT_FALSE(b);
    a = a;  // self-assignment keeps it
    a = nullptr;
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST_F(CoreObjectTest, RefVectorRetainsElementsAndReleasesOnEraseAndCopyRetainsAgain) {
  int deaths = 0;
  auto* a = new Probe(&deaths);
  auto* b = new Probe(&deaths);
  {
    eng::RefVector<Probe> v;
    v.pushBack(a);
    v.pushBack(b);
    v.pushBack(nullptr);  // ignored
    a->release();
    b->release();
    ASSERT_EQ(v.size(), 2u);
    {
      eng::RefVector<Probe> copy = v;
      EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // The test gave up its own references above, so the vector holds the last one and this erase
    // frees a. b dies with v, which makes the second death.
    v.eraseObject(a);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(v.getIndex(b), 0);
    EXPECT_EQ(v.getIndex(a), -1);
    v.erase(5);  // out of range: nothing
    EXPECT_EQ(v.back(), b);
  }
  EXPECT_EQ(deaths, 2);
}

}  // namespace
