// The intrusive list of text members, shared with the dictionary module for its own members.
#pragma once

struct TextCommonLinkList_;

struct TextCommonLinkNode_ {
  TextCommonLinkList_* linkListPtr;  // null while on no list
  TextCommonLinkNode_* nextPtr;
  TextCommonLinkNode_* prevPtr;
  void* objectPtr;  // the member the node belongs to
};

struct TextCommonLinkList_ {
  TextCommonLinkNode_* nodeHeadPtr;  // newest first
};

// Detaches the node from any list it is on, then pushes it at the head of `list`.
void TextCommonLinkAdd(TextCommonLinkList_* list, TextCommonLinkNode_* node, void* object);
// Unlinks the node (a node on no list is left alone) and clears its list, next and previous.
void TextCommonLinkDetach(TextCommonLinkNode_* node);
