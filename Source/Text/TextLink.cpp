// The intrusive member list of texts and dictionaries.
#include "Source/Text/TextLink.h"

// Keeps objects in a doubly linked list through nodes embedded in them, so linking allocates
// nothing; new nodes go to the head, and a node already linked is detached first.
void TextCommonLinkAdd(TextCommonLinkList_* list, TextCommonLinkNode_* node, void* object) {
  TextCommonLinkDetach(node);
  node->objectPtr = object;
  node->linkListPtr = list;
  node->prevPtr = nullptr;
  node->nextPtr = list->nodeHeadPtr;
  if (list->nodeHeadPtr != nullptr) list->nodeHeadPtr->prevPtr = node;
  list->nodeHeadPtr = node;
}

void TextCommonLinkDetach(TextCommonLinkNode_* node) {
  TextCommonLinkList_* list = node->linkListPtr;
  // No list means not linked, so a zeroed or already detached node is left alone.
  if (list == nullptr) return;
  if (node->prevPtr != nullptr) node->prevPtr->nextPtr = node->nextPtr;
  if (node->nextPtr != nullptr) node->nextPtr->prevPtr = node->prevPtr;
  if (list->nodeHeadPtr == node) list->nodeHeadPtr = node->nextPtr;
  node->linkListPtr = nullptr;
  node->nextPtr = nullptr;
  node->prevPtr = nullptr;
}
