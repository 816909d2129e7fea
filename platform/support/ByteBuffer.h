// A growable byte buffer on malloc and realloc: growing a large one moves no
// bytes (the allocator remaps its pages), and new bytes are not zeroed first.
// The message container keeps its names and item bytes in these.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

class ByteBuffer
{
public:
	ByteBuffer() = default;
	ByteBuffer(const ByteBuffer& other) { _CopyFrom(other); }
	ByteBuffer(ByteBuffer&& other) noexcept
	    : fData(std::exchange(other.fData, nullptr)), fSize(std::exchange(other.fSize, 0)),
	      fCapacity(std::exchange(other.fCapacity, 0))
	{
	}
	ByteBuffer& operator=(const ByteBuffer& other)
	{
		if (this != &other) {
			fSize = 0;
			_CopyFrom(other);
		}
		return *this;
	}
	ByteBuffer& operator=(ByteBuffer&& other) noexcept
	{
		if (this != &other) {
			free(fData);
			fData = std::exchange(other.fData, nullptr);
			fSize = std::exchange(other.fSize, 0);
			fCapacity = std::exchange(other.fCapacity, 0);
		}
		return *this;
	}
	~ByteBuffer() { free(fData); }

	char* data() { return fData; }
	const char* data() const { return fData; }
	size_t size() const { return fSize; }
	size_t capacity() const { return fCapacity; }
	char operator[](size_t index) const { return fData[index]; }

	// Keeps the capacity for the next contents.
	void clear() { fSize = 0; }
	void reserve(size_t capacity)
	{
		if (capacity <= fCapacity)
			return;
		void* grown = realloc(fData, capacity);
		if (grown == nullptr)
			throw std::bad_alloc();
		fData = static_cast<char*>(grown);
		fCapacity = capacity;
	}
	// New bytes are left as they come.
	void resize(size_t size)
	{
		if (size > fCapacity)
			reserve(size > 2 * fCapacity ? size : 2 * fCapacity);
		fSize = size;
	}
	void append(const void* bytes, size_t count)
	{
		size_t start = fSize;
		resize(fSize + count);
		if (count > 0)
			memcpy(fData + start, bytes, count);
	}
	// Takes `bytes`, `capacity` bytes from malloc of which the first `size`
	// are the contents, and frees what it held.
	void adopt(char* bytes, size_t size, size_t capacity)
	{
		free(fData);
		fData = bytes;
		fSize = size;
		fCapacity = capacity;
	}
	void assign(const void* bytes, size_t count)
	{
		fSize = 0;
		append(bytes, count);
	}

private:
	void _CopyFrom(const ByteBuffer& other)
	{
		if (other.fSize > fCapacity)
			reserve(other.fSize);
		if (other.fSize > 0)
			memcpy(fData, other.fData, other.fSize);
		fSize = other.fSize;
	}

	char* fData = nullptr;
	size_t fSize = 0;
	size_t fCapacity = 0;
};
