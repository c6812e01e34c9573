X-CODE -X
EOR = %
