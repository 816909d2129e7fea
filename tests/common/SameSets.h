// Whether a set read back from a file is the set that was written: the same
// fields and roles and, record by record, the same key, name, status, mark
// colour and values.
#pragma once

#include <gtest/gtest.h>

#include "datamodel/QVData.h"
#include "datamodel/QVDataRec.h"
#include "datamodel/QVDataType.h"

inline void ExpectSameSet(const QVData& read, const QVData& written)
{
	EXPECT_STREQ(read.SetName(), written.SetName());
	ASSERT_EQ(read.NumFields(), written.NumFields());
	EXPECT_EQ(read.XField(), written.XField());
	EXPECT_EQ(read.YField(), written.YField());
	ASSERT_EQ(read.NumRecords(), written.NumRecords());
	for (long i = 0; i < read.NumRecords(); i++) {
		const QVDataRec* a = read.DataRecord(i);
		const QVDataRec* b = written.DataRecord(i);
		EXPECT_EQ(a->Key(), b->Key()) << "record " << i;
		EXPECT_STREQ(a->RecordName(), b->RecordName()) << "record " << i;
		EXPECT_EQ(a->DataStatus(), b->DataStatus()) << "record " << i;
		EXPECT_EQ(a->MarkColor(), b->MarkColor()) << "record " << i;
		for (short f = 0; f < read.NumFields(); f++) {
			float x = 0, y = 0;
			EXPECT_EQ(a->Value(f, x), b->Value(f, y)) << "record " << i << ", field " << f;
			EXPECT_EQ(x, y) << "record " << i << ", field " << f;
		}
	}
}
